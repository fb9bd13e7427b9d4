// Horizon setup: the settings of the attitude and turn-and-bank displays,
// the slip zeroing, and the doors to the attitude sensor's three commands.
#include "core/state.h"
#include "menus/menu.h"
#include "menus/pages.h"

namespace zeph {
namespace {

const char TurnMinuteNames[2][2] = {"1", "2"};

// One row of the list: a setting names its variable and value names; an
// action (or the DONE row) has neither.
struct HorizonItem {
    const char* text;
    u8* setting;
    NameTable names;
};

// In the order of the rows (menus/pages.h).
const HorizonItem Horizon[HorizonSetupRows] = {
    {"*** DONE ***", nullptr, {}},
    {"SLIP: ", &SlipShown, Names(OnOffNames)},
    {"SLIP ZERO", nullptr, {}},
    {"SLIP SEN: ", &SlipSensHigh, Names(SlipSensNames)},
    {"BUMP FACTOR", nullptr, {}},
    {"SLEW FACTOR", nullptr, {}},
    {"TURN&BANK SRCE", nullptr, {}},
    {"T&B MIN/REV: ", &TwoMinuteTurn, Names(TurnMinuteNames)},
    {"TURN&BANK: ", &TurnBankShown, Names(OnOffNames)},
    {"NUMERIC: ", &NumericShown, Names(OnOffNames)},
    {"ICON: ", &LargeIcon, Names(IconSizeNames)},
    {"G-FORCE: ", &GForceShown, Names(OnOffNames)},
};

void PushOnAction(u8 item) {
    switch (item) {
    case HorizonSetupDoneRow: OpenPage(MainMenuPage, MainMenuHorizonRow); break;
    case HorizonSetupSlipZeroRow:
        // Only real attitude data give a slip to take as the centre.
        if (AttitudeValid == 1) {
            SlipZero = Slip;
            ReturnPage = HorizonSetupPage;
            CurrentPage = DonePage;
        }
        break;
    case HorizonSetupBumpFactorRow: OpenPage(BumpFactorPage, 0); break;
    case HorizonSetupSlewFactorRow: OpenPage(SlewFactorPage, 0); break;
    // The source page opens on GYRO when the sensor sends a turn rate.
    case HorizonSetupTurnBankSourceRow: OpenPage(TurnBankSourcePage, AttitudeFormat >= 2 ? 1 : 0); break;
    default: break;
    }
}

} // namespace

void HorizonSetupPage() {
    DrawTitle(" HORIZON SETUP ");
    DrawDoneRow();
    for (u8 item = 1; item < HorizonSetupRows; ++item) {
        const HorizonItem& row = Horizon[item];
        if (row.setting == nullptr) {
            DrawListItem(item, row.text);
        } else {
            UnnamedValue spare;
            DrawListSetting(item, row.text, NameOf(row.names, *row.setting, spare));
        }
    }

    const u8 event = PendingEvent;
    if (event == EvNone) return;
    u8* const setting = Cursor < HorizonSetupRows ? Horizon[Cursor].setting : nullptr;
    if (event == EvPush) {
        if (setting != nullptr) {
            EditMode = Toggled(EditMode);
        } else {
            PushOnAction(Cursor);
        }
    } else if (EditMode == 1) {
        // Every setting of this list has two states: each turn flips it.
        if (setting != nullptr && IsTurnOrArrow(event)) *setting = Toggled(*setting);
    } else {
        MoveCursor(event, HorizonSetupRows - 1);
    }
    PendingEvent = EvNone;
}

} // namespace zeph
