/*=============================================================================
    HostTextLog.cpp: what a menu text could not show, said once per font
    and character or per key: a character its font has no glyph for, a
    "##" key without a localised string (the text is then drawn as it
    stands); and the watcher of the texts shown (TextWatch.h), unset until
    one fills it.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

FTextWatch GTextWatch = {};

void MenuTextToAscii(const tuffa::ustring& Text, char* Out, size_t Size)
{
    size_t i = 0;
    for (; i + 1 < Size && i < Text.size(); i++)
        Out[i] = Text[i] >= 0x20 && Text[i] < 0x7F ? (char)Text[i] : '?';
    Out[i] = 0;
}

UBOOL FMenuTextLog::FirstReport(DWORD Subject)
{
    return FirstReportOf(Subject);
}

void FMenuTextLog::ReportUnshown(const tuffa::GlyphFont& Font, const char16_t* Text, int Count)
{
    if (!Text)
        return;
    // A key that was found is drawn as its string: one still drawn was not found.
    if (Count >= 2 && Text[0] == u'#' && Text[1] == u'#' && FirstReport(appMemCrc(Text, Count * 2, 0x4B)))
    {
        char Key[64];
        MenuTextToAscii(tuffa::ustring(Text + 2, Text + Count), Key, sizeof(Key));
        GWarn->Logf("Menu text key %s has no localised string: drawn as it stands", Key);
    }
    // A character the font lacks is said by the renderer, which meets it as it draws.
}
