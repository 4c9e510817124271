/*
 * Fills a palette from a table pairing toolkit roles with classic system colours, then gives three
 * text roles a separate grey for disabled widgets.
 */
#include "platform/controls/palette.h"

#include "platform/canvas/colors.h"

QPalette LayoutPalette() {
    QPalette palette;
    // A role left out of this table stays unset, and a widget then takes it from the palette it
    // inherits.
    const struct {
        QPalette::ColorRole role;
        TColor colour;
    } roles[] = {
        {QPalette::Window, clBtnFace},      {QPalette::WindowText, clWindowText},
        {QPalette::Base, clWindow},         {QPalette::AlternateBase, clBtnFace},
        {QPalette::Text, clWindowText},     {QPalette::PlaceholderText, clGrayText},
        {QPalette::Button, clBtnFace},      {QPalette::ButtonText, clBtnText},
        {QPalette::Light, clBtnHighlight},  {QPalette::Midlight, cl3DLight},
        {QPalette::Mid, clBtnShadow},       {QPalette::Dark, clBtnShadow},
        {QPalette::Shadow, cl3DDkShadow},   {QPalette::BrightText, clWhite},
        {QPalette::Highlight, clHighlight}, {QPalette::HighlightedText, clHighlightText},
        {QPalette::ToolTipBase, clInfoBk},  {QPalette::ToolTipText, clInfoText},
        {QPalette::Link, clHighlight},      {QPalette::LinkVisited, clHighlight},
    };
    // Without a group, setColor writes the active, inactive and disabled groups alike, so the
    // greys below must come after this loop or it would overwrite them.
    for (const auto& [role, colour] : roles) palette.setColor(role, ToQColor(colour));
    // Greyed texts, as the classic desktop shows them; a read-only box is not greyed.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, ToQColor(clGrayText));
    return palette;
}
