#!/usr/bin/python3
# Prints the accessible tree of the running editor as a screen reader reads it over AT-SPI:
# one line per object, indented, with its role, its name, its value or text, and for a table its
# rows and columns.
#   tests/atspi/tree.py [APPLICATION_NAME]
import sys

import pyatspi


def describe(node):
    role = node.getRoleName()
    line = f"{role} {node.name!r}"
    try:
        value = node.queryValue()
        line += f" value={value.currentValue:g}"
    except NotImplementedError:
        pass
    try:
        text = node.queryText()
        shown = text.getText(0, -1)
        if shown:
            line += f" text={shown!r}"
    except NotImplementedError:
        pass
    try:
        table = node.queryTable()
        line += f" table={table.nRows}x{table.nColumns}"
    except NotImplementedError:
        pass
    if node.description:
        line += f" description={node.description!r}"
    return line


def walk(node, depth, out, limit=400):
    if len(out) >= limit:
        return
    out.append("  " * depth + describe(node))
    try:
        count = node.childCount
    except Exception:
        return
    # A table's cells are read as the table says: its first row, each cell's text and look.
    if node.getRoleName() == "table":
        try:
            table = node.queryTable()
            for column in range(min(table.nColumns, 4)):
                cell = table.getAccessibleAt(0, column)
                if cell is not None:
                    out.append("  " * (depth + 1) + describe(cell))
        except NotImplementedError:
            pass
        return
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "padwright"
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == wanted:
            lines = []
            walk(app, 0, lines)
            print("\n".join(lines))
            return 0
    print(f"no application {wanted!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
