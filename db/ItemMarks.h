#pragma once
// The send mark of the items (cSelectF of ItemMaster) that the send windows
// clear once the marked items have gone.
class Recordset;

// Clears the send mark of every item of the set (by its cPluNumb), in
// statements of a bounded number of parameters. Throws AppError when one
// failed.
void ClearItemMarks(Recordset& items);
