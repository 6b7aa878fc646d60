/*
 * Gives the standard description of an error number, which AppError(number) takes as its message;
 * a number with no standard text gets an empty one.
 */
#include "core/AppError.h"

QString StandardDescription(int number)
{
    // Fifteen numbers have a text here; the texts are returned word for word as the error box
    // shows them.
    switch (number) {
    case ErrNo::InvalidArgument:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrNo::Overflow:
        return QStringLiteral("Overflow");
    case ErrNo::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case ErrNo::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrNo::FileNotFound:
        return QStringLiteral("File not found");
    case ErrNo::InputPastEnd:
        return QStringLiteral("Input past end of file");
    case ErrNo::PermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrNo::PathNotFound:
        return QStringLiteral("Path not found");
    case ErrNo::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case ErrNo::Printer:
        return QStringLiteral("Printer error");
    case ErrNo::RecordsetArgument:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                              "with one another.");
    case ErrNo::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                              "operation requires a current record.");
    case ErrNo::ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                              "ordinal.");
    case ErrNo::ConnectionClosed:
        return QStringLiteral("Operation is not allowed when the object is closed.");
    case ErrNo::CancelError:
        return QStringLiteral("Cancel was selected.");
    // Unnumbered, Internal, PathFileAccess, FileInUse, NotExpectedFormat, ConnectionInvalid,
    // DbEngine and any other number land here, so whoever throws them must supply a description.
    default:
        return QString();
    }
}
