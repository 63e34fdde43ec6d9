#pragma once
// The opening screen with the product name, revision and version; a key ends it.
void TitleScreen();
