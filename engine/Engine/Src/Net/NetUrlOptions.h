/*=============================================================================
    NetUrlOptions.h: trimming the options of a URL the net code passes on
    (passwords kept from what is shown or handed to script, a game class
    kept from a login).
=============================================================================*/
#pragma once

// The URL without every option that begins with Prefix (all of them, or only the last).
inline void RemoveOptionsFrom(FURL& URL, const TCHAR* Prefix, UBOOL bOnlyLast)
{
    const INT Len = appStrlen(Prefix);
    for (INT i = URL.Op.Num() - 1; i >= 0; i--)
        if (appStrnicmp(*URL.Op(i), Prefix, Len) == 0)
        {
            URL.Op.Remove(i);
            if (bOnlyLast)
                return;
        }
}
