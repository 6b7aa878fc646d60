#pragma once
// The open database: its file, whether the main connection is connected to
// it, and the department and scale lists loaded from it. The main window
// owns the one session of the program; the child-window switcher hands it
// to each window it makes, through the window's constructor, and the
// database routines take it as a parameter. A test or benchmark makes its
// own.
#include <QString>
#include <QStringList>

// Departments and registered scales, loaded when the database opens.
struct DepartmentListT {
    QStringList codes;
    QStringList names;
};
struct ScaleListT {
    QStringList names;
    QStringList addresses;
    QStringList departments;
    QStringList ports;
};

struct Session {
    QString dbPath;       // database file chosen last
    bool dbOpen = false;  // the main connection is connected to dbPath
    DepartmentListT departmentList;
    ScaleListT scaleList;

    // The key database of the scale at ip beside the program's data,
    // named after dbPath; "" for anything but a dotted IPv4 address.
    QString KeyDatabasePath(const QString& ip) const;
};
