#pragma once
// The Yes/No confirmation menu on row 23, shared by every screen that asks a question, and the
// one loop that asks it.
#include <cstdint>

#include "ui/menu_bar.h"

extern MenuBar yesNoMenu;

// Key words of its two items.
constexpr KeyWord kYesKey = LetterKey('Y');
constexpr KeyWord kNoKey = LetterKey('N');

// Builds the Yes/No menu; a second call does nothing.
void BuildYesNoMenu();

enum class YesNo { kYes, kNo, kEscape };
// Runs the Yes/No menu until the user answers: Yes or No (typed, clicked, or chosen with
// Enter), and Esc too when escapeAnswers is set. Every other key is ignored.
YesNo AskYesNo(bool escapeAnswers);
