#pragma once
// The category window: the table of 24 category names in the settings, from which the user
// picks one, gives entries new names, and so also sets the category newly read volumes get.
#include <string>

// Builds the window's menu once, at start-up.
void BuildCategoryMenus();
// Runs the window. Every key but Enter makes the highlighted name the category of the next
// volume read; a rename sets categoriesChanged. True after Enter, with the highlighted name in
// `category`; false after Esc (the table is then sorted, the next volume's category following
// its name) or when there is no room to save the screen under the window (nothing happens).
bool PickCategory(std::string& category);
// Categories 2 to 24 in ascending order (entry 1 never moves). When follow is given, the index
// it holds follows its name through the sort.
void SortCategories(int* follow = nullptr);
