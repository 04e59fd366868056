#pragma once
#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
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
