/*=============================================================================
    MenuTextWatch.cpp: what the menus' texts show, told on the log.

    Every text element of a menu set's packages carries a draw handler that
    notes, after the text is drawn, its box as the package places it (in
    the viewport's pixels, through the matrices it was drawn under) and the
    string it showed; the log adds the viewport's place on the frame. The
    notes of the last page drawn, the top page, are compared with the frame
    before: when the top page or one of its texts changed, and once the
    frame is known to have been shown, the log names the frame (as the
    video counts its copies, so the frame's picture file bears the number),
    the page and each text:

        Menu frame F: page P on top, N texts
        Menu frame F: text XXXXXXXX at L T R B: the string

    XXXXXXXX is the element's identifier (the CRC of its name), the string
    is in ASCII, any other character as '?'. A rich text is told by where
    its glyphs went (it may scroll through its box) and the first of its
    lines shown, and then by a line of its own:

        Menu frame F: rich text XXXXXXXX: N lines, A to B shown, scrolled P pixels

    its lines as wrapped, the first and the last drawn wholly inside its
    box (a clipping text draws no other), and how far its vertical offset
    has moved it up. Only the viewport 0 stack of a menu page the UI ini
    lists is told, so the HUD's changing figures stay off the log. The
    notes live in a fixed table: nothing allocates per frame. The host
    hands the drawing over through GTextWatch (TextWatch.h).
=============================================================================*/
#include "RunWatchPrivate.h"
#include "TuffaIntegration.h"
#include "GCNDrv.h"

#include <cstring>

namespace
{
    enum { MAX_Texts = 96, MAX_Chars = 100 };

    struct FTextNote
    {
        DWORD Element;
        INT Pass;               // the page drawn, counted from the frame's first
        INT Box[4];             // left, top, right, bottom
        DWORD Crc;              // of the whole string
        char Chars[MAX_Chars];  // its start, in ASCII
        // A rich text's lines, the first and last shown, and its scroll in pixels; Lines 0 for a plain text.
        INT Lines, First, Last, Scrolled;
    };

    // A frame's top page and its texts, told once the frame is shown.
    struct FTextFrame
    {
        FTextNote Notes[MAX_Texts];
        INT Count = 0;
        QWORD Frame = 0;
        char Page[64] = {};
        UBOOL bPending = 0;
    };

    struct FTextNotes
    {
        FTextNote Notes[MAX_Texts];
        INT Count = 0;
        FTextFrame Pending;
        INT Pass = 0;
        DWORD Last = 0;         // the signature of the last frame told
        TMap<DWORD, FString> PageNames;
    };

    FTextNotes& Notes()
    {
        static FTextNotes Instance;
        return Instance;
    }

    DWORD Crc16(const tuffa::ustring& Text, DWORD Crc = 0)
    {
        return Text.empty() ? Crc : appMemCrc(Text.data(), (INT)(Text.size() * sizeof(char16_t)), Crc);
    }

    // The string a text element has just drawn: its label inside an area
    // instance (localised when it named a key that was found), else its own.
    const tuffa::ustring& DrawnString(const tuffa::Text& Text)
    {
        const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
        const tuffa::ustring* const Label = Display ? Display->GetLabel() : nullptr;
        if (!Label)
            return Text.GetStringStr();
        if (Text.m_stringResource && Label->size() >= 2 && (*Label)[0] == u'#' && (*Label)[1] == u'#')
            return Text.GetStringStr();
        return *Label;
    }

    // The element's box through the current matrices, in the viewport's pixels.
    void ScreenBox(const tuffa::Rect& Rect, INT* Box)
    {
        const MatrixStackOmbrix* const Matrices = static_cast<MatrixStackOmbrix*>(tuffa::MatrixStack::ms_singleton);
        FVector A((FLOAT)Rect.m_left, (FLOAT)Rect.m_top, 0.f), B((FLOAT)Rect.m_right, (FLOAT)Rect.m_bottom, 0.f);
        if (Matrices)
        {
            A = Matrices->Current().TransformFVector(A);
            B = Matrices->Current().TransformFVector(B);
        }
        Box[0] = appRound(Min(A.X, B.X));
        Box[1] = appRound(Min(A.Y, B.Y));
        Box[2] = appRound(Max(A.X, B.X));
        Box[3] = appRound(Max(A.Y, B.Y));
    }

    // A rich text as it was just drawn: the box its glyphs cover, its lines
    // (wrapped as it wraps them) and which of them its box shows at its
    // vertical offset. The offset moves the text up by that fraction of its
    // height; a clipping text draws only the lines wholly inside its box.
    void NoteRichText(tuffa::RichText& Rich, const tuffa::RectState& State, const RenderOmbrix::FDrawnText& Drawn,
                      FTextNote& Note)
    {
        Note.Box[0] = Drawn.X0;
        Note.Box[1] = Drawn.Y0;
        Note.Box[2] = Drawn.X1;
        Note.Box[3] = Drawn.Y1;
        tuffa::ustring Text = Rich.GetStringStr();
        Note.Lines = Rich.m_wrapping ? Rich.Wrap(Text) : 1;
        if (!Rich.m_wrapping)
            for (const char16_t Char : Text)
                Note.Lines += Char == u'\n';
        tuffa::Rect Size = State.GetRect();
        Rich.ComputeSize(Size);
        const FLOAT Offset = static_cast<const tuffa::TextBaseState&>(State).TextBaseState::m_properties.m_relativeOffsetY;
        const FLOAT Height = (FLOAT)Size.GetHeight(), Line = Height / Max(Note.Lines, 1);
        Note.Scrolled = appTrunc(Offset * Height);
        Note.First = 0;
        Note.Last = Note.Lines - 1;
        if (Rich.m_clipping && Line > 0.f)
        {
            Note.First = Clamp(appCeil(Offset * Note.Lines - 1e-3f), 0, Note.Lines);
            Note.Last = Clamp(appFloor((State.GetRect().GetHeight() + Offset * Height) / Line + 1e-3f) - 1, -1,
                              Note.Lines - 1);
        }
        // The first line shown that has characters, up to its line break.
        INT Start = 0, Seen = 0;
        for (; Start < (INT)Text.size() && Seen < Note.First; Start++)
            Seen += Text[Start] < 32;
        for (; Start < (INT)Text.size() && Text[Start] < 32 && Seen < Note.Last; Start++)
            Seen++;
        INT End = Start;
        while (End < (INT)Text.size() && Text[End] >= 32)
            End++;
        MenuTextToAscii(tuffa::ustring(Text.begin() + Start, Text.begin() + End), Note.Chars, sizeof(Note.Chars));
        Note.Crc = appMemCrc(&Note.Scrolled, sizeof(Note.Scrolled), Note.Crc);
    }

    class FMenuTextRecorder : public tuffa::DrawHandler
    {
    public:
        bool OnPostDraw(tuffa::Element& Element) override
        {
            FTextNotes& N = Notes();
            tuffa::Widget* const Widget = Element.GetWidget();
            if (N.Count >= MAX_Texts || !Widget)
                return false;
            if (Widget->IsKindOf(tuffa::WidgetType::RICH_TEXT))
            {
                tuffa::RichText* const Rich = static_cast<tuffa::RichText*>(Widget);
                const tuffa::State* const State = Widget->GetState();
                const RenderOmbrix::FDrawnText* const Drawn =
                    RenderOmbrix::S() ? RenderOmbrix::S()->FindDrawnText(Rich) : nullptr;
                // One that drew no glyph shows nothing to tell.
                if (!State || !State->IsKindOf(tuffa::StateType::RICH_TEXT_STATE) || !Drawn || Drawn->X1 <= Drawn->X0)
                    return false;
                FTextNote& Note = N.Notes[N.Count++];
                Note.Element = Element.GetId().GetValue();
                Note.Pass = N.Pass;
                Note.Crc = Crc16(Rich->GetStringStr());
                NoteRichText(*Rich, *static_cast<const tuffa::RectState*>(State), *Drawn, Note);
                return false;
            }
            if (!Widget->IsKindOf(tuffa::WidgetType::TEXT))
                return false;
            const tuffa::State* const State = Widget->GetState();
            if (!State || !State->IsKindOf(tuffa::StateType::RECT_STATE))
                return false;
            const tuffa::ustring& Shown = DrawnString(*static_cast<tuffa::Text*>(Widget));
            if (Shown.empty())
                return false;
            FTextNote& Note = N.Notes[N.Count++];
            Note.Element = Element.GetId().GetValue();
            Note.Pass = N.Pass;
            ScreenBox(static_cast<const tuffa::RectState*>(State)->GetRect(), Note.Box);
            Note.Crc = Crc16(Shown);
            MenuTextToAscii(Shown, Note.Chars, sizeof(Note.Chars));
            Note.Lines = 0;
            return false;
        }
    };

    UBOOL Watched(const tuffa::Element& Element)
    {
        if (Element.m_handlers)
            for (const tuffa::RefPtr<tuffa::DrawHandler>& Handler : *Element.m_handlers)
                if (dynamic_cast<const FMenuTextRecorder*>(Handler.Get()))
                    return 1;
        return 0;
    }

}

static void WatchPackages(const FTuffaPackageList& Packages)
{
    tuffa::RefPtr<tuffa::DrawHandler> Recorder(new FMenuTextRecorder());
    for (tuffa::Package* Package : Packages)
        for (tuffa::Area* Area : Package->m_areas)
            for (INT i = 0; i < Area->GetNbElements(); i++)
            {
                tuffa::Element* const Element = Area->GetElement(i);
                if (Element &&
                    (Element->IsWidgetKindOf(tuffa::WidgetType::TEXT) ||
                     Element->IsWidgetKindOf(tuffa::WidgetType::RICH_TEXT)) &&
                    !Watched(*Element))
                    Element->PushDrawHandler(Recorder);
            }
}

static void NamePage(const tuffa::Page* Page, const FString& Name)
{
    if (Page)
        Notes().PageNames.Set(Page->GetId().GetValue(), Name);
}

static void BeginFrame()
{
    Notes().Count = 0;
    Notes().Pass = 0;
}

static void BeginPage()
{
    Notes().Pass++;
}

// Tells the frame noted last time, now that it is known to have been
// copied as the frame expected; one never shown (a map load took the
// video over before its copy) is told again when it is shown.
static void TellShownFrame()
{
    FTextNotes& N = Notes();
    FTextFrame& Told = N.Pending;
    if (!Told.bPending)
        return;
    Told.bPending = 0;
    if (GCNDisplayCopies() != Told.Frame)
    {
        N.Last = 0;
        return;
    }
    const unsigned long long Frame = Told.Frame;
    GLog->Logf("Menu frame %llu: page %s on top, %i texts", Frame, Told.Page, Told.Count);
    for (INT i = 0; i < Told.Count; i++)
    {
        const FTextNote& Note = Told.Notes[i];
        GLog->Logf("Menu frame %llu: text %08X at %i %i %i %i: %s", Frame, Note.Element, Note.Box[0], Note.Box[1],
                   Note.Box[2], Note.Box[3], Note.Chars);
        if (Note.Lines > 0)
            GLog->Logf("Menu frame %llu: rich text %08X: %i lines, %i to %i shown, scrolled %i pixels", Frame,
                       Note.Element, Note.Lines, Note.First, Note.Last, Note.Scrolled);
    }
}

static void EndFrame(tuffa::PageStack& Stack, const UViewport& Viewport, UBOOL bTold)
{
    FTextNotes& N = Notes();
    if (!bTold)
        return;
    TellShownFrame();
    const tuffa::Page* const Top = Stack.GetNbPages() ? Stack.Peek(false, 127) : nullptr;
    const FString* const Name = Top ? N.PageNames.Find(Top->GetId().GetValue()) : nullptr;
    if (!Name)
        return;
    // The top page is the last drawn before the pointer's own pass.
    const INT TopPass = N.Pass - 1;
    DWORD Signature = Top->GetId().GetValue();
    FTextFrame& Told = N.Pending;
    Told.Count = 0;
    for (INT i = 0; i < N.Count; i++)
    {
        FTextNote& Note = N.Notes[i];
        if (Note.Pass != TopPass)
            continue;
        Signature = appMemCrc(&Note.Element, sizeof(DWORD), Signature);
        Signature = appMemCrc(Note.Box, sizeof(Note.Box), Signature);
        Signature = appMemCrc(&Note.Crc, sizeof(DWORD), Signature);
        Note.Box[0] += Viewport.OffX;
        Note.Box[2] += Viewport.OffX;
        Note.Box[1] += Viewport.OffY;
        Note.Box[3] += Viewport.OffY;
        Told.Notes[Told.Count++] = Note;
    }
    if (Signature == N.Last)
        return;
    N.Last = Signature;
    // The video copies this frame at the start of the next one.
    Told.Frame = GCNDisplayCopies() + 1;
    appStrncpy(Told.Page, **Name, ARRAY_COUNT(Told.Page));
    Told.bPending = 1;
}

void FillMenuTextHooks()
{
    GTextWatch.WatchPackages = &WatchPackages;
    GTextWatch.NamePage = &NamePage;
    GTextWatch.BeginFrame = &BeginFrame;
    GTextWatch.BeginPage = &BeginPage;
    GTextWatch.EndFrame = &EndFrame;
}
