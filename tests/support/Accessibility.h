#pragma once
#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the offscreen tests see of the accessible tree (Qt sends no events there: the
// AT-SPI test, which runs the program on a real bus, hears those).

// The accessible objects under `root` (itself first), depth first.
inline std::vector<QAccessibleInterface*> accessibleTree(QAccessibleInterface* root)
{
    std::vector<QAccessibleInterface*> out;
    if (!root)
        return out;
    out.push_back(root);
    for (int i = 0; i < root->childCount(); ++i)
        for (QAccessibleInterface* c : accessibleTree(root->child(i)))
            out.push_back(c);
    return out;
}

// The accessible object of `root`'s tree with the name and role; null when none.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* root, const QString& name, QAccessible::Role role)
{
    for (QAccessibleInterface* i : accessibleTree(root))
        if (i->role() == role && i->text(QAccessible::Name) == name)
            return i;
    return nullptr;
}

// A control a window must have for a screen reader: its name and its role.
struct AccessibleRow {
    const char* name; // UTF-8
    QAccessible::Role role;
};

// Fails the test for each row the accessible tree of `window` lacks, listing the tree.
inline void expectNamed(QWidget& window, const std::vector<AccessibleRow>& rows)
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(root, nullptr) << window.objectName().toStdString();
    for (const AccessibleRow& row : rows) {
        if (findAccessible(root, QString::fromUtf8(row.name), row.role))
            continue;
        std::string tree;
        for (QAccessibleInterface* i : accessibleTree(root))
            tree += "  " + std::to_string(int(i->role())) + " '" + i->text(QAccessible::Name).toStdString() + "'\n";
        ADD_FAILURE() << window.objectName().toStdString() << ": no " << int(row.role) << " named '" << row.name
                      << "' in\n"
                      << tree;
    }
}
