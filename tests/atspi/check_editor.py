#!/usr/bin/python3
# The running editor read as a screen reader reads it, over the desktop's accessibility bus
# (AT-SPI): every control has a name, every table has cells; the layout grid holds the key file
# the editor was started with, each cell's text and look; an arrow key moves the focused cell,
# Shift with it the selection, and the reader is told of both. Started by tests/atspi/run with the editor already showing
# keyStr1.txt.
#   check_editor.py
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

NAMED_ROLES = {
    "text",
    "push button",
    "toggle button",
    "check box",
    "radio button",
    "spin button",
    "page tab",
    "table",
}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def editor():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "padwright":
                return app
        time.sleep(0.1)
    return None


def walk(node, path, found):
    role = node.getRoleName()
    here = f"{path}/{role}:{node.name}"
    found.append((node, here))
    if role == "table":
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, here, found)


def wait_for(condition, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)
    return condition()


def main():
    app = editor()
    if app is None:
        fail("the editor is not on the accessibility bus")
        return 1

    # Every control named, every table with cells.
    found = []
    walk(app, "", found)
    for node, path in found:
        role = node.getRoleName()
        if role in NAMED_ROLES and not node.name:
            fail("no name: " + path)
        if role == "table":
            table = node.queryTable()
            if table.nRows * table.nColumns == 0:
                fail("a table without cells: " + path)
    print(f"{len(found)} objects read")

    # The layout grid: the key file the editor read at its start.
    grids = [node for node, _ in found if node.getRoleName() == "table" and node.name == "表"]
    if len(grids) != 1:
        fail(f"{len(grids)} tables named 表")
        return 1
    grid = grids[0].queryTable()
    if (grid.nRows, grid.nColumns) != (2, 3):
        fail(f"the grid is {grid.nRows} x {grid.nColumns}, not 2 x 3")
    expected = [
        ("上", "文字色 #FF0000、背景色 #FFFF00、サイズ 28、強調"),
        ("中", "文字色 #000000、背景色 #FFFFFF、サイズ 9"),
        ("下", "文字色 #000000、背景色 #FFFFFF、サイズ 9"),
    ]
    for column, (text, look) in enumerate(expected):
        cell = grid.getAccessibleAt(0, column)
        if cell is None or (cell.name, cell.description) != (text, look):
            got = (cell.name, cell.description) if cell is not None else None
            fail(f"cell 1,{column + 1}: {got}, expected {(text, look)}")

    # The sample says what it shows; the 一覧 page's keypads are named by their keys.
    samples = [node for node, _ in found if node.getRoleName() == "text" and node.name == "見本"]
    if len(samples) != 1 or not samples[0].description.startswith("文字色 #"):
        fail("the sample says nothing of its look: "
             + (repr(samples[0].description) if samples else "no sample"))
    # The 一覧 page is made when it is first shown: brought to the front as a reader does, by
    # its tab's action.
    tabs = [node for node, _ in found if node.getRoleName() == "page tab" and node.name == "一覧"]
    if len(tabs) != 1:
        fail(f"{len(tabs)} page tabs named 一覧")
    else:
        tabs[0].queryAction().doAction(0)

        keys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Num", "Str"]

        def keypads():
            seen = []
            walk(app, "", seen)
            return {node.name: node.description for node, _ in seen
                    if node.getRoleName() == "filler" and node.name in keys and node.description}

        # Key 1 has its file (read, its problems counted); the others have none.
        if not wait_for(lambda: len(keypads()) == 12 and keypads()["1"].startswith("問題 ")):
            fail(f"keypads named on the 一覧 page: {keypads()}")
        elif keypads()["2"] != "ファイルなし":
            fail(f"key 2 says {keypads()['2']!r}")

    # Arrows move the focused cell, and the reader hears of it.
    told = []

    def heard(event):
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            told.append(event.source.name)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    # The grid takes the keyboard with a click on its first cell.
    first = grid.getAccessibleAt(0, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(first.x + first.width // 2),
                    str(first.y + first.height // 2), "click", "1"])

    def focused():
        for row in range(grid.nRows):
            for column in range(grid.nColumns):
                cell = grid.getAccessibleAt(row, column)
                if cell is not None and cell.getState().contains(pyatspi.STATE_FOCUSED):
                    return (row, column)
        return None

    if not wait_for(lambda: focused() == (0, 0)):
        fail(f"after the click the focused cell is {focused()}, not 1,1")
    subprocess.run(["xdotool", "key", "Right"])
    if not wait_for(lambda: focused() == (0, 1)):
        fail(f"after Right the focused cell is {focused()}, not 1,2")
    subprocess.run(["xdotool", "key", "Down"])
    if not wait_for(lambda: focused() == (1, 1)):
        fail(f"after Down the focused cell is {focused()}, not 2,2")
    if not wait_for(lambda: "中" in told):
        fail(f"the reader was told of {told}, not of the cell 中")
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:focused")

    # Shift+Right stretches the selection over two cells, and the reader hears that the cell
    # it took in (z) is selected.
    taken = []

    def selection(event):
        if event.detail1 == 1 and event.source is not None:
            taken.append(event.source.name)

    pyatspi.Registry.registerEventListener(selection, "object:state-changed:selected")
    subprocess.run(["xdotool", "key", "shift+Right"])

    def selected():
        return [(row, column) for row in range(grid.nRows) for column in range(grid.nColumns)
                if grid.getAccessibleAt(row, column).getState().contains(pyatspi.STATE_SELECTED)]

    if not wait_for(lambda: selected() == [(1, 1), (1, 2)]):
        fail(f"after Shift+Right the selected cells are {selected()}, not 2,2 and 2,3")
    if not wait_for(lambda: "z" in taken):
        fail(f"the reader was told of {taken} selected, not of the cell z")
    pyatspi.Registry.deregisterEventListener(selection, "object:state-changed:selected")

    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
