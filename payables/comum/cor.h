#pragma once
// Kept apart from the title editor's rules that choose a colour, so that the shared widgets that
// paint one need nothing of that editor.

namespace korvo::payables {

// The colours an edit is painted in: the window's (editable), the menu's or the button face's.
enum class Cor { Janela, Menu, FaceBotao };

} // namespace korvo::payables
