#pragma once
// The import fields and the stored import layouts ("Excel Format" and "Text
// Format" sections of Qel.ini). A layout is read when an import window or a
// layout window needs it and belongs to that window: what the file holds is
// the one shared state.
#include <QString>
#include <array>

// The names of the twenty import fields, in import order: the titles of the
// item grid's columns ("Selected", "Depart No.", "PLU No.", ...).
const std::array<QString, 20>& ImportFieldNames();

// Element j: the name of the field that worksheet column j (0 = A ... 19 =
// T) feeds, or empty.
using ExcelFormat = std::array<QString, 20>;

// Element k of each: the start byte, end byte and byte length of text import
// field k (the field ImportFieldNames()[k + 1]), as the texts stored.
struct TextFormat {
    std::array<QString, 19> start;
    std::array<QString, 19> end;
    std::array<QString, 19> length;
};

// The stored Excel layout; nothing is written.
ExcelFormat LoadExcelFormat();
// The stored Excel layout; when all twenty keys are empty, column j takes
// import field j and that layout is written (at start-up).
ExcelFormat InitExcelFormat();
// The stored text layout; missing keys read as empty, nothing is written.
TextFormat LoadTextFormat();
