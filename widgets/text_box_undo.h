#pragma once

namespace padwright {

// Ctrl+Z and Ctrl+Y belong to a text box being edited: undoes (or redoes) the typing of the
// focused editable line edit or text edit; false when no such box has the focus.
bool undoInFocusedTextBox(bool redo);

} // namespace padwright
