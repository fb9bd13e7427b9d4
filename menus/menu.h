// What every menu page shares: title, item and setting rows, scroll bar,
// the main menu and the two message pages.
#pragma once

#include "core/types.h"

namespace zeph {

extern const char OnOffNames[2][4];

void DrawTitle(const char* text);
void DrawItem(u8 x, u8 y, const char* text, bool inverse);
void DrawSettingRow(u8 row, const char* label, const char* value);
void DrawScrollBar(u8 cursor, u8 count);

void MainMenuPage();
void DonePage();
void CommsErrorPage();

} // namespace zeph
