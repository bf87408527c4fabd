/*=============================================================================
    BinaryLoadVisitor.h: the package reader.

    A reader reads one ".tfb" file: Open checks the header ("TUFFA", the
    byte-order word, version 21) and picks the serializer of the file's
    byte order; the package then accepts the reader, which reads the body
    as a visitor over the objects it makes, sizes the object pools from the
    file's counts, and finishes with link solving, invalid-link solving,
    counting, area duplication and post-duplication solving, after which
    every pool is off.

    Everything read is checked before it is used: a count, length or type
    that the bytes left cannot hold or that names no record, a frame rate of
    zero or less, an element without keyframes, a timing strategy outside
    0 to 3, a file that ends early or a duplication cycle make the body
    fail with INVALID_BINARY_FORMAT (GetLoadError); the reader then stops,
    switches the pools off and leaves the package for its caller to delete.
=============================================================================*/
#pragma once

#include "TuffaMemory.h"
#include "Geometry.h"
#include "Display.h"
#include "Services.h"
#include "FileName.h"
#include "Package.h"
#include "Handler.h"
#include "Action.h"
#include "TimingStrategy.h"
#include "Element.h"
#include "Focusable.h"
#include "Page.h"
#include "State.h"
#include "TextCommand.h"
#include "TextLayout.h"
#include "Widgets.h"
#include "Actions.h"
#include "Font.h"
#include "Factory.h"
#include "Util.h"
#include "TextCommands.h"
#include "Serialize.h"
#include "LinkVisitors.h"
#include "Duplicate.h"

#include "TuffaObject.h"

namespace tuffa
{

class FileName;
class FileReader;
class ReadArchive;
class ReadSerializer;
class AreaLink;
class TextBaseState;
class TextBase;

namespace loadpackageerrors
{
enum LoadErrorId : int32_t
{
    SUCCESS = 0, OUT_OF_MEMORY = 1, OPEN_FILE_FAILED = 2, XML_SYNTAX_ERROR = 3, INVALID_HEADER = 4,
    INVALID_VERSION = 5, INVALID_BINARY_FORMAT = 6, XML_SUPPORT_DISABLED = 7
};
} // namespace loadpackageerrors
using loadpackageerrors::LoadErrorId;

struct BinaryHeader
{
    static constexpr const char* IDENT_STRING = "TUFFA";
    static constexpr uint32_t VERSION = 21;
    static constexpr uint8_t BYTE_ORDER_MARK = 0xAB;
};

class BinaryLoadVisitor : public ForwardingVisitor
{
public:
    static constexpr int MIN_BUFFER_SIZE = 1024;
    static constexpr int NB_POOL_COUNTS = 58;

    BinaryLoadVisitor(Package* package, const FileName* rootFileName, List<Package*>& packageBank);
    ~BinaryLoadVisitor() override;
    BinaryLoadVisitor(const BinaryLoadVisitor&) = delete;
    BinaryLoadVisitor& operator=(const BinaryLoadVisitor&) = delete;

    LoadErrorId Open(const FileName* fileName);
    LoadErrorId ReadHeader();
    void Close();
    // SUCCESS, or the error that made the body fail.
    LoadErrorId GetLoadError() const { return m_bodyError; }
    char* RequestBuffer(int size);
    Font* LoadFont();
    FontFamily* LoadFontFamily();
    Package* GetDependency(const string& name);

    void VisitNamedObject(NamedObject* object) override;
    void VisitPackage(Package* package) override;
    void VisitMaterial(Material* material) override;
    void VisitFontFamily(FontFamily* family) override;
    void VisitArea(Area* area) override;
    void VisitPage(Page* page) override;
    void VisitButton(Button* button) override;
    void VisitCheckBox(CheckBox* checkBox) override;
    void VisitCursor(Cursor* cursor) override;
    void VisitElement(Element* element) override;
    void VisitFocusable(Focusable* focusable) override;
    void VisitKeyframe(Keyframe* keyframe) override;
    void VisitState(State* state) override;
    void VisitRotationState(RotationState* state) override;
    void VisitPosState(PosState* state) override;
    void VisitScaleState(ScaleState* state) override;
    void VisitRectState(RectState* state) override;
    void VisitTextState(TextState* state) override;
    void VisitRichTextState(RichTextState* state) override;
    void VisitImageState(ImageState* state) override;
    void VisitRectShapeState(RectShapeState* state) override;
    void VisitAreaInstance(AreaInstance* widget) override;
    void VisitPageInstance(PageInstance* widget) override;
    void VisitButtonInstance(ButtonInstance* widget) override;
    void VisitImage(Image* widget) override;
    void VisitRectShape(RectShape* widget) override;
    void VisitTextBase(TextBase* widget) override;
    void VisitText(Text* widget) override;
    void VisitRichText(RichText* widget) override;
    void VisitEditBox(EditBox* widget) override;
    void VisitListBox(ListBox* widget) override;
    void VisitPlaceholder(Placeholder*) override {}
    void VisitSlider(Slider* widget) override;
    void VisitAreaLink(AreaLink* link) override;
    void VisitActionGotoFrame(ActionGotoFrame* action) override;
    void VisitActionStop(ActionStop* action) override;
    void VisitActionContinue(ActionContinue* action) override;
    void VisitActionPushPage(ActionPushPage* action) override;
    void VisitActionPopPage(ActionPopPage* action) override;
    void VisitActionEventHandler(ActionEventHandler* handler) override;
    void VisitFontTextCommand(FontTextCommand* command) override;
    void VisitColorTextCommand(ColorTextCommand* command) override;
    void VisitOpacityTextCommand(OpacityTextCommand* command) override;
    void VisitBoldTextCommand(BoldTextCommand* command) override;
    void VisitItalicTextCommand(ItalicTextCommand* command) override;
    void VisitUnderlineTextCommand(UnderlineTextCommand* command) override;
    void VisitTextStringTextCommand(TextStringTextCommand* command) override;
    void VisitFontHeightTextCommand(FontHeightTextCommand* command) override;
    void VisitShadowColorTextCommand(ShadowColorTextCommand* command) override;
    void VisitShadowOffsetXTextCommand(ShadowOffsetXTextCommand* command) override;
    void VisitShadowOffsetYTextCommand(ShadowOffsetYTextCommand* command) override;
    void VisitOffsetXTextCommand(OffsetXTextCommand* command) override;
    void VisitOffsetYTextCommand(OffsetYTextCommand* command) override;
    void VisitTrackingTextCommand(TrackingTextCommand* command) override;
    void VisitAreaInstanceTextCommand(AreaInstanceTextCommand* command) override;
    void VisitInterpolationTextCommand(InterpolationTextCommand* command) override;
    void VisitStringTable(StringTable* table) override;
    void VisitStringResource(StringResource* resource) override;

    // Pool sizing and switches, one pair per pooled class; a host whose
    // makers build subclasses redirects the pairs of those classes.
#define TUFFA_POOL(Name, Class, Index)                                            \
    virtual void Allocate##Name##PoolChunk(int count);                            \
    virtual void Enable##Name##Pool(bool enabled);
#include "PoolList.inl"
#undef TUFFA_POOL

    Package* m_package;
    const FileName* m_rootFileName;
    List<Package*>& m_packageBank;
    int32_t m_nbUnresolvedLinks = 0;
    int32_t m_nbInvalidLinks = 0;
    FileReader* m_fileReader = nullptr;
    ReadArchive* m_readArchive = nullptr;
    ReadSerializer* m_serializer = nullptr;
    char* m_currentBuffer = nullptr;
    int32_t m_currentBufferSize = 0;
    bool m_isCurrentBufferFree = true;
    FileName* m_packageDependency = nullptr;
    LoadErrorId m_bodyError = loadpackageerrors::SUCCESS;

private:
    bool Failed() const { return m_bodyError != loadpackageerrors::SUCCESS; }
    void Fail() { m_bodyError = loadpackageerrors::INVALID_BINARY_FORMAT; }
    bool Fits(uint64_t bytes);
    bool ReadCount(uint32_t& count, uint32_t minBytesEach);
    uint8_t ReadByte();
    bool ReadFlagIsOne() { return ReadByte() == 1; }
    bool ReadFlagNonZero() { return ReadByte() != 0; }
    int32_t ReadInt();
    uint32_t ReadUInt();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int8_t ReadSByte();
    float ReadFloat();
    ScreenColor ReadColor();
    Id ReadId();
    string ReadString8();
    ustring ReadString16();
    Material* ReadMaterialReference();
    void ReadOptionalLink(AreaLink& link);
    Id ReadOptionalTag();
    void ReadAreaRecord(Area* area);
    void ReadElementKeyframes(Element* element);
    void ReadFocusableTail(Focusable* focusable);
    void ReadTextBaseState(TextBaseState* state);
    void ReadAction(Vector<Action*>& out);
    void ReadFonts();
    void SizePoolsFromFile();
    void SizePools(const uint32_t* counts, bool duplication);
    void SwitchStatePools(bool enabled);
    void SwitchAllPoolsOff();
    void FinishPackage(Package* package);
    void EndBody();

    bool m_savedStatePools[22] = {};
};

} // namespace tuffa
