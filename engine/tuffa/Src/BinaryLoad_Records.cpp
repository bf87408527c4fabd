/*=============================================================================
    BinaryLoad_Records.cpp: the binary package reader's records: materials,
    fonts, font families, string tables, areas, elements, keyframes, states
    and widgets.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// ----------------------------------------------------------------------------
// Materials, fonts, font families, string tables.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitNamedObject(NamedObject* object)
{
    // Every record that starts with an id comes through here first, so the id must stay the first
    // field that materials, families, areas and elements take from the stream.
    object->SetId(ReadId());
}

// The region is read whether or not a texture was named or loaded, so every material record takes
// the same fields from the stream and the next record starts where it should.
void BinaryLoadVisitor::VisitMaterial(Material* material)
{
    VisitNamedObject(material);
    const string texture = ReadString8();
    // After a failed read the name is not turned into a texture lookup. An empty name means a
    // material without a texture.
    if (!texture.empty() && !Failed())
    {
        material->SetTexture(material->LoadTexture(m_rootFileName, texture.c_str()));
        // The post process is made for this one material and belongs to this method, which deletes
        // it after use. When the factory returns null the texture stays as it was loaded.
        if (LoadingPostProcess* process = Factory::S()->MakeLoadingPostProcess(LoadingPostProcess::STANDARD))
        {
            process->Process(material);
            delete process;
        }
    }
    Rect region;
    // The order here is left, top, right, bottom, while area boxes and rect states are stored
    // left, right, top, bottom. The shorts 0, 10, 64, 42 give top 10 and right 64 here, but would
    // give right 10 and top 64 there.
    region.m_left = ReadShort();
    region.m_top = ReadShort();
    region.m_right = ReadShort();
    region.m_bottom = ReadShort();
    material->SetRegion(region);
}

// The tail of a made font: external fonts carry their size and one more value.
static void ReadFontTail(BinaryLoadVisitor& reader, ReadSerializer& in, Font* font)
{
    (void)reader;
    // Fonts of other kinds have no tail in the stream. Reading one for them would consume the
    // start of the next field and shift everything after it.
    if (!font->IsKindOf(FontType(FontType::EXTERNAL)))
        return;
    int32_t size = 0, value = 0;
    in >> size >> value;
    // Only the size comes from the stream. The second metric is the value of Font::Padding().
    font->SetMetrics(size, Font::Padding());
    static_cast<ExternalFont*>(font)->m_value = value;
}

// Reads three counted lists in a fixed order: substitutions, fonts, families. Substitutions have
// to come before fonts, because the second loop leaves out a font whose name already has a
// substitution in the package.
void BinaryLoadVisitor::ReadFonts()
{
    // The server may be null. Each loop tests for it and goes on reading names, so the families at
    // the end are still reached.
    FontServer* server = FontServer::S();
    if (server && m_rootFileName)
        server->SetRootFileName(m_rootFileName->GetIdentifier());
    uint32_t nbSubstitutions = 0;
    if (!ReadCount(nbSubstitutions, 12))
        return;
    for (uint32_t i = 0; i < nbSubstitutions && !Failed(); ++i)
    {
        const int32_t type = ReadInt();
        const string name = ReadString8();
        Font* font = server ? server->MakeFont(FontType(type)) : nullptr;
        if (font)
        {
            font->Load(nullptr, name.c_str(), m_package);
            ReadFontTail(*this, *m_serializer, font);
        }
        // This name is the last field of the entry, after the optional tail. It is read even when
        // no font was made, and only then is the entry dropped.
        const string substituted = ReadString8();
        if (!font)
            continue;
        // Each font made above ends in one of two ways, deleted or registered with the package.
        // With two entries that both replace "Body", the first font is registered and the second
        // is deleted.
        if (m_package->GetFontSubst(substituted.c_str()))
            delete font;    // the first substitution of a name stays
        else
            m_package->AddFontSubst(substituted.c_str(), font);
    }
    uint32_t nbFonts = 0;
    if (!ReadCount(nbFonts, 12))
        return;
    for (uint32_t i = 0; i < nbFonts && !Failed(); ++i)
    {
        const int32_t type = ReadInt();
        const string name = ReadString8();
        const string fileName = ReadString8();
        if (Failed() || m_package->GetFontSubst(name.c_str()) || !server)
            continue;
        RefPtr<Font> font = server->RequestFont(name.c_str(), fileName.c_str(), FontType(type), m_package);
        if (!font)
            continue;
        ReadFontTail(*this, *m_serializer, font.Get());
        // The list takes a reference of its own, so the font stays alive when the local RefPtr
        // goes out of scope at the end of this turn.
        m_package->m_fonts.push_back(font);
    }
    uint32_t nbFamilies = 0;
    if (!ReadCount(nbFamilies, 12))
        return;
    for (uint32_t i = 0; i < nbFamilies && !Failed(); ++i)
    {
        // Without a font server a plain FontFamily stands in, so the family records are still read
        // and the package still gets its families.
        FontFamily* family = server ? server->MakeFontFamily() : new FontFamily();
        if (!family)
            return Fail();
        // The family joins the package before its fields are read. If the read fails halfway, the
        // object is already attached and is not lost. Elements, string resources and actions are
        // handled in the same way.
        m_package->AppendFontFamily(family);
        family->Accept(*this);
    }
}

// Reads id, name and font in that order. When LoadFont gives null, SetFont is not called and the
// family keeps the font it had.
void BinaryLoadVisitor::VisitFontFamily(FontFamily* family)
{
    VisitNamedObject(family);
    family->SetName(ReadString8());
    if (Font* font = LoadFont())
        family->SetFont(font);
}

void BinaryLoadVisitor::VisitStringTable(StringTable* table)
{
    table->SetId(ReadId());
    uint32_t count = 0;
    if (!ReadCount(count, 8))
        return;
    // The reservation comes after ReadCount has accepted the number, so a count that was refused
    // never asks for memory.
    table->m_resources.reserve(count);
    for (uint32_t i = 0; i < count && !Failed(); ++i)
    {
        StringResource* resource = Factory::S()->MakeStringResource();
        if (!resource)
            return Fail();
        table->AppendStringResource(resource);
        resource->Accept(*this);
    }
}

void BinaryLoadVisitor::VisitStringResource(StringResource* resource)
{
    resource->SetId(ReadId());
    resource->SetString(ReadString16());
}

// ----------------------------------------------------------------------------
// Areas.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::ReadAreaRecord(Area* area)
{
    // The common front part of areas, pages, buttons, check boxes and cursors: id, frame rate,
    // start frame, elements, static box. The visitors of the richer kinds call this first and then
    // read their own fields, so a change to the order here moves the data of all five.
    VisitNamedObject(area);
    const int32_t fps = ReadInt();
    if (fps <= 0)
        return Fail();      // the frame duration divides by it
    // The division is in whole milliseconds and drops the remainder: 30 frames per second give 33,
    // 25 give 40, 60 give 16.
    area->SetTimePerFrame(uint16_t(1000 / fps));
    const int32_t startFrame = ReadInt();
    uint32_t nbElements = 0;
    // An element entry is at least the four bytes of its widget type plus the smallest element
    // record, which is why the minimum is written as a sum.
    if (!ReadCount(nbElements, 4 + 14))
        return;
    // The start is stored as a frame number and turned into time with the rounded frame duration.
    // Frame 10 at 30 frames per second becomes 330, not 333. This needs SetTimePerFrame to have
    // run already.
    area->SetTime(uint32_t(startFrame) * area->GetTimePerFrame(), true, false);
    area->ReserveNbElement(int(nbElements));
    for (uint32_t i = 0; i < nbElements && !Failed(); ++i)
    {
        const int32_t widgetType = ReadInt();
        Element* element = Factory::S()->MakeElement(WidgetType(widgetType));
        // The type alone tells how long the record is, so an element that cannot be made also
        // cannot be skipped, and the whole load fails.
        if (!element)
            return Fail();
        area->AppendElement(element);
        element->Accept(*this);
        if (Failed())
            return;
        area->SetTime(0, false, false);
    }
    Rect box;
    box.m_left = ReadShort();
    box.m_right = ReadShort();
    box.m_top = ReadShort();
    box.m_bottom = ReadShort();
    area->SetStaticBox(box);
}

void BinaryLoadVisitor::VisitArea(Area* area)
{
    ReadAreaRecord(area);
}

// Neighbours and slider links are read as tags, and a tag can name an element that stands later in
// the list. They are therefore resolved only after the complete page has been read, and not at all
// when reading failed.
void BinaryLoadVisitor::VisitPage(Page* page)
{
    ReadAreaRecord(page);
    if (Failed())
        return;
    Util::ResolveNeighbors(page);
    Util::ResolveSliderLinks(page);
}

// The loop stops at five timings or at the end of m_timings, whichever comes first, so it cannot
// write past the vector.
void BinaryLoadVisitor::VisitButton(Button* button)
{
    ReadAreaRecord(button);
    for (size_t i = 0; i < 5 && i < button->m_timings.size(); ++i)
        button->m_timings[i] = ReadInt();
}

void BinaryLoadVisitor::VisitCheckBox(CheckBox* checkBox)
{
    ReadAreaRecord(checkBox);
    for (size_t i = 0; i < 10 && i < checkBox->m_timings.size(); ++i)
        checkBox->m_timings[i] = ReadInt();
}

void BinaryLoadVisitor::VisitCursor(Cursor* cursor)
{
    ReadAreaRecord(cursor);
    const int16_t x = ReadShort();
    const int16_t y = ReadShort();
    // The point is stored with its signs turned: x 4 and y 2 become the draw offset -4, -2. The
    // casts bring the negated values back from int to 16 bits.
    cursor->m_properties.m_drawOffset = Point(int16_t(-x), int16_t(-y));
}

// ----------------------------------------------------------------------------
// Elements and keyframes.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitElement(Element* element)
{
    // The stream holds the element's own fields, then its keyframes, then its widget. The widget
    // is not announced by a type of its own here: it came with the element from MakeElement, and
    // its Accept picks the visitor that reads the matching fields.
    VisitNamedObject(element);
    // The byte is stored the other way round: 0 means visible and any other value means hidden.
    element->SetVisible(ReadByte() == 0);
    element->SetDuplicatable(ReadFlagNonZero());
    // Only the low three bits are kept, so a stored 9 becomes mask mode 1.
    element->SetMaskMode(MaskMode(ReadInt() & 7));
    ReadElementKeyframes(element);
    if (!Failed() && element->GetWidget())
        element->GetWidget()->Accept(*this);
}

// There are two forms. With the single-state flag, one keyframe record is read, its state is
// copied into the widget, and the element keeps no keyframe from it. Otherwise a list of keyframes
// is read and the widget starts from the state of the first one.
void BinaryLoadVisitor::ReadElementKeyframes(Element* element)
{
    const bool singleState = ReadFlagNonZero();
    // The count is present in both forms but the single-state form does not use it. That is why it
    // is read there with a minimum record size of 0: the number need not match any keyframe
    // records that follow.
    uint32_t nbKeyframes = 0;
    // A keyframe record takes at least 12 bytes.
    if (!ReadCount(nbKeyframes, singleState ? 0 : 12))
        return;
    Widget* widget = element->GetWidget();
    const WidgetType type = element->GetWidgetType();
    if (singleState)
    {
        // The one state comes from the heap: it lives only until the widget has copied it.
        SwitchStatePools(false);
        Keyframe* temporary = Factory::S()->MakeKeyframe(type);
        // The pools are switched back on before the null test, so the early return on failure
        // cannot leave them off for later objects.
        SwitchStatePools(true);
        if (!temporary)
            return Fail();
        DuplicateAreaManager* duplicates = DuplicateAreaManager::ms_singleton;
        // Remembers how many links were registered before the temporary keyframe is read. If there
        // were 3 and its actions register 2 more, the list is cut back to 3 after the keyframe is
        // deleted.
        const size_t registered = duplicates ? duplicates->GetNbAreasToDuplicate() : 0;
        temporary->Accept(*this);
        if (widget && widget->GetState() && temporary->GetState())
            widget->GetState()->CopyFrom(temporary->GetState());
        // The element is marked because its state now lives only in the widget, with no keyframe
        // from this record behind it.
        element->MarkKeyframesOptimization();
        delete temporary;
        // Links read into the temporary keyframe died with it: none may stay registered.
        if (duplicates)
            duplicates->ForgetAreasToDuplicateFrom(registered);
        return;
    }
    if (nbKeyframes == 0)
        return Fail();      // an element with keyframes has at least one
    element->ReserveNbKeyframe(int(nbKeyframes));
    for (uint32_t i = 0; i < nbKeyframes && !Failed(); ++i)
    {
        Keyframe* keyframe = Factory::S()->MakeKeyframe(type);
        if (!keyframe)
            return Fail();
        // The list is sorted by frame: the frame must be read before the keyframe takes its place.
        keyframe->Accept(*this);
        // A keyframe is inserted even when its own read has just failed, so it has an owner in
        // every case. The loop condition then ends the reading.
        element->InsertKeyframe(keyframe);
    }
    if (Failed() || !widget || !widget->GetState())
        return;
    // Index 0 is the lowest frame, not the first record, because the list is sorted. Records for
    // frames 20 and 0 give the widget the state of frame 0.
    if (State* first = element->GetKeyframe(0)->GetState())
        widget->GetState()->CopyFrom(first);
    widget->GetState()->SetDefaultValues();
}

// Follows the element part of every focusable: four neighbour tags, the default flag, then the
// event handlers.
void BinaryLoadVisitor::ReadFocusableTail(Focusable* focusable)
{
    if (Failed())
        return;
    // Only tags are stored at this point. VisitPage turns them into neighbours once all elements
    // exist.
    for (int d = 0; d < 4; ++d)
        focusable->SetNeighborTag(d, ReadOptionalTag());
    focusable->SetDefault(ReadFlagIsOne());
    uint32_t nbHandlers = 0;
    if (!ReadCount(nbHandlers, 4 + 48))
        return;
    for (uint32_t i = 0; i < nbHandlers && !Failed(); ++i)
    {
        // Only action event handlers have a record.
        EventHandler* handler = Factory::S()->MakeEventHandler(EventHandlerType(ReadInt()));
        if (!handler)
            return Fail();
        // The reference is taken before the handler is handed on, so it is counted from the start.
        // The raw pointer stays usable below because the local RefPtr lives until the end of the
        // turn.
        RefPtr<EventHandler> held(handler);
        focusable->PushEventHandler(held);
        handler->Accept(*this);
    }
}

void BinaryLoadVisitor::VisitFocusable(Focusable* focusable)
{
    VisitElement(focusable);
    ReadFocusableTail(focusable);
}

// The record names no state type. The state was made together with the keyframe for the element's
// widget type, and its Accept chooses the reader, so the keyframe must have been made with the
// right type or the fields would be misread.
void BinaryLoadVisitor::VisitKeyframe(Keyframe* keyframe)
{
    keyframe->SetFrame(ReadInt());      // the low 12 bits are kept
    keyframe->SetInterpolationKind(ReadInt());
    if (State* state = keyframe->GetState())
        state->Accept(*this);
    uint32_t nbActions = 0;
    if (!ReadCount(nbActions, 4))
        return;
    keyframe->ReserveNbActions(int(nbActions));
    for (uint32_t i = 0; i < nbActions && !Failed(); ++i)
    {
        Action* action = Factory::S()->MakeAction(ActionType(ReadInt()));
        if (!action)
            return Fail();
        // The action joins the keyframe before it is read, so a failure inside its record still
        // leaves it with an owner.
        keyframe->InsertAction(action);
        action->Accept(*this);
    }
}

// ----------------------------------------------------------------------------
// States.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitState(State* state)
{
    // The first fields of every state. Each richer state calls the reader of its base before its
    // own fields, for example VisitScaleState, VisitPosState, VisitRotationState and then this
    // one, so a field added here moves the data of all of them.
    state->m_interpolationFlags = ReadUShort();
    state->SetColor(ReadColor());
}

void BinaryLoadVisitor::VisitRotationState(RotationState* state)
{
    VisitState(state);
    state->SetAngle(ReadFloat());
    // The two shorts go through locals because C++ does not fix the order in which arguments are
    // evaluated. Two reads inside the Point call could come out with x and y exchanged.
    const int16_t x = ReadShort();
    const int16_t y = ReadShort();
    state->SetOrigin(Point(x, y));
}

void BinaryLoadVisitor::VisitPosState(PosState* state)
{
    VisitRotationState(state);
    const int16_t x = ReadShort();
    const int16_t y = ReadShort();
    state->SetPosition(Point(x, y));
}

void BinaryLoadVisitor::VisitScaleState(ScaleState* state)
{
    VisitPosState(state);
    state->m_properties.m_scaleX = ReadFloat();
    state->m_properties.m_scaleY = ReadFloat();
}

// Builds on the rotation state and not on the position state, so no separate position is read. The
// rect gives the place, in the order left, right, top, bottom.
void BinaryLoadVisitor::VisitRectState(RectState* state)
{
    VisitRotationState(state);
    Rect r;
    r.m_left = ReadShort();
    r.m_right = ReadShort();
    r.m_top = ReadShort();
    r.m_bottom = ReadShort();
    state->SetRect(r);
}

// The part shared by plain and rich text states: the rect state, then a relative vertical offset
// as a float and an absolute one as a short.
void BinaryLoadVisitor::ReadTextBaseState(TextBaseState* state)
{
    VisitRectState(state);
    state->TextBaseState::m_properties.m_relativeOffsetY = ReadFloat();
    state->TextBaseState::m_properties.m_absoluteOffsetY = ReadShort();
}

void BinaryLoadVisitor::VisitTextState(TextState* state)
{
    ReadTextBaseState(state);
    TextStateProperties& p = state->m_properties;
    state->m_interpolationFlagsEx = ReadUShort();
    p.m_shadowColor = ReadColor();
    // The height is stored as a whole number and widened here, so 24 becomes 24.0. Fractions
    // cannot come from the stream.
    p.m_height = float(ReadUShort());
    p.m_shadowOffsetX = ReadSByte();
    p.m_shadowOffsetY = ReadSByte();
    p.m_leading = ReadShort();
    p.m_tracking = ReadShort();
}

void BinaryLoadVisitor::VisitRichTextState(RichTextState* state)
{
    ReadTextBaseState(state);
    uint32_t count = 0;
    // An entry can be as short as its four-byte type, because a type outside the known range has
    // no fields behind it.
    if (!ReadCount(count, 4))
        return;
    for (uint32_t i = 0; i < count && !Failed(); ++i)
    {
        const int32_t type = ReadInt();
        if (type < 0 || type >= TextCommandType::NB_TYPES)
            continue;       // no command and no record
        TextCommand* command = Factory::S()->MakeTextCommand(TextCommandType(type));
        if (!command)
            return Fail();  // its record could not be skipped
        // The order of the commands in the stream is the order in which they are added to the
        // state.
        state->AddCommand(command);
        command->Accept(*this);
    }
}

void BinaryLoadVisitor::VisitImageState(ImageState* state)
{
    VisitRectState(state);
    ImageStateProperties& p = state->m_properties;
    state->m_interpolationFlagsEx = ReadUShort();
    p.m_shadowColor = ReadColor();
    p.m_shadowOffsetX = ReadSByte();
    p.m_shadowOffsetY = ReadSByte();
    p.m_tilingX = ReadFloat();
    p.m_tilingY = ReadFloat();
    p.m_offsetX = ReadFloat();
    p.m_offsetY = ReadFloat();
    p.m_flipHorizontal = ReadFlagIsOne();
    p.m_flipVertical = ReadFlagIsOne();
    p.m_actualSize = ReadFlagIsOne();
    // The number of colours is not stored. The size of the m_colors array sets how many are read,
    // so changing that array changes the record layout.
    for (ScreenColor& color : p.m_colors)
        color = ReadColor();
}

void BinaryLoadVisitor::VisitRectShapeState(RectShapeState* state)
{
    VisitRectState(state);
    state->m_properties.m_outlineWeight = ReadByte();
    state->m_properties.m_outlineColor = ReadColor();
}

// ----------------------------------------------------------------------------
// Links and widgets.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitAreaLink(AreaLink* link)
{
    const int32_t strategy = ReadInt();
    // The range is tested before the value becomes a strategy type, so the link never holds one
    // outside 0 to NB_TYPES - 1.
    if (strategy < 0 || strategy >= TimingStrategyType::NB_TYPES)
        return Fail();
    link->SetTimingStrategy(TimingStrategyType(strategy));
    // A tag block that already exists is reused, and one is made only when it is missing.
    if (!link->m_pLinkTags && !(link->m_pLinkTags = new AreaLinkTags()))
        return Fail();
    AreaLinkTags& tags = *link->m_pLinkTags;
    const string fileName = ReadString8();
    if (tags.m_packageFileName)
    {
        // A stored name is set together with the root file name. An empty one means the area is in
        // the package being loaded, so that package's own identifier is used, or an empty one if
        // it has no file name.
        if (!fileName.empty())
            tags.m_packageFileName->SetIdentifier(m_rootFileName, fileName.c_str());
        else
            tags.SetPackageFileName(m_package->GetFileName() ? m_package->GetFileName()->GetIdentifier().c_str() : "");
    }
    // The link receives a package name and an area id here, but no area pointer. Code that follows
    // links has to allow for GetArea() being null until they are resolved.
    tags.m_areaId = ReadOptionalTag();
    link->m_isUsingDuplicatedArea = ReadFlagNonZero();
    // The manager keeps the plain pointer, so the link must stay at its address until the
    // duplication has run or the entry is forgotten. A link whose record failed is not registered.
    if (link->m_isUsingDuplicatedArea && !Failed() && DuplicateAreaManager::ms_singleton)
        DuplicateAreaManager::ms_singleton->RegisterAreaToDuplicate(link);
}

// A presence flag comes before the link record. When it is not set nothing more is read and the
// link keeps its present contents.
void BinaryLoadVisitor::ReadOptionalLink(AreaLink& link)
{
    if (ReadFlagNonZero() && !Failed())
        link.Accept(*this);
}

void BinaryLoadVisitor::VisitAreaInstance(AreaInstance* widget)
{
    widget->m_properties.m_defaultLabel = ReadString16();
    // The label text has just been replaced, so the resource it may have come from is dropped and
    // the draw data prepared for the old text is marked for renewal.
    widget->m_defaultLabelStringResource = nullptr;
    widget->m_defaultLabelDrawInfo.SetDirty();
    if (ReadFlagNonZero())
        widget->m_defaultMaterial = ReadMaterialReference();
    ReadOptionalLink(widget->m_areaLink);
    widget->m_timeOffset = ReadUInt();
    widget->m_dropZone = ReadFlagNonZero();
}

void BinaryLoadVisitor::VisitPageInstance(PageInstance* widget)
{
    VisitAreaInstance(widget);
    // One tag is read for each slot of the array, with no count in the stream, so the array size
    // is part of the layout.
    for (Id& tag : widget->m_entryElementTags)
        tag = ReadOptionalTag();
}

void BinaryLoadVisitor::VisitButtonInstance(ButtonInstance* widget)
{
    VisitAreaInstance(widget);
    widget->m_bDraggable = ReadFlagNonZero();
}

void BinaryLoadVisitor::VisitImage(Image* widget)
{
    if (ReadFlagNonZero())
        widget->m_material = ReadMaterialReference();
    widget->m_properties.m_blendingMode = int8_t(ReadInt());
    // The addressing modes keep their low four bits: a stored 0x13 becomes 3.
    widget->m_properties.m_addressingModeU = ReadInt() & 0xF;
    widget->m_properties.m_addressingModeV = ReadInt() & 0xF;
}

void BinaryLoadVisitor::VisitRectShape(RectShape* widget)
{
    widget->m_properties.m_isOutlined = ReadFlagNonZero();
    widget->m_properties.m_isFilled = ReadFlagNonZero();
    widget->m_properties.m_blendingMode = int8_t(ReadInt());
}

// The front part of both text widgets. VisitRichText adds nothing to it, while VisitText goes on
// with the font family and three style flags.
void BinaryLoadVisitor::VisitTextBase(TextBase* widget)
{
    widget->SetString(ReadString16());
    widget->m_alignmentX = uint32_t(ReadInt()) & 7;
    widget->m_alignmentY = uint32_t(ReadInt()) & 7;
    widget->m_wrapping = ReadFlagIsOne();
    widget->m_clipping = ReadFlagIsOne();
    widget->m_ellipsis = ReadFlagIsOne();
    widget->m_autoSize = ReadFlagIsOne();
    if (ReadFlagNonZero())
        widget->SetSliderLinkTag(ReadId());
}

void BinaryLoadVisitor::VisitText(Text* widget)
{
    VisitTextBase(widget);
    widget->m_fontFamily = LoadFontFamily();
    widget->m_bold = ReadFlagIsOne();
    widget->m_italic = ReadFlagIsOne();
    widget->m_underlined = ReadFlagIsOne();
}

void BinaryLoadVisitor::VisitRichText(RichText* widget)
{
    VisitTextBase(widget);
}

void BinaryLoadVisitor::VisitEditBox(EditBox* widget)
{
    widget->m_properties.m_maxLength = uint16_t(ReadInt());
    // The character is in the stream only when the flag is set. Reading it regardless would take
    // the first bytes of the link records that follow.
    if (ReadFlagNonZero())
        widget->m_properties.m_passwordChar = ReadUShort();
    ReadOptionalLink(widget->m_textFieldLink);
    ReadOptionalLink(widget->m_caretLink);
}

void BinaryLoadVisitor::VisitListBox(ListBox* widget)
{
    widget->m_properties.m_itemSpacing = ReadSByte();
    widget->m_properties.m_wrapAround = ReadFlagIsOne();
    widget->m_properties.m_isShowingSelItemPos = ReadFlagIsOne();
    widget->m_isHorizontal = ReadFlagIsOne();
    widget->m_autoCenterCurrentItem = ReadFlagIsOne();
    widget->m_properties.m_iButtonCount = ReadByte();
    const int32_t position = ReadInt();
    // Any value other than E_LEFTANDRIGHT is taken as E_TOPANDBOTTOM, so an unknown number still
    // gives one of the two known layouts.
    widget->m_headerFooterPos = position == ListBox::E_LEFTANDRIGHT ? ListBox::E_LEFTANDRIGHT : ListBox::E_TOPANDBOTTOM;
    if (ReadFlagNonZero())
        widget->SetSliderLinkTag(ReadId());
    ReadOptionalLink(widget->m_itemLink);
    ReadOptionalLink(widget->m_headerLink);
    ReadOptionalLink(widget->m_footerLink);
}

void BinaryLoadVisitor::VisitSlider(Slider* widget)
{
    // Both bounds are read in separate statements for the same reason as the points: as arguments
    // of SetRange their order of reading would be open.
    const int32_t min = ReadInt();
    const int32_t max = ReadInt();
    widget->SetRange(min, max);     // an empty range disables the slider
    widget->m_properties.m_trackMargin = ReadInt();
    widget->m_orientation = ReadInt();
    widget->m_properties.m_direction = ReadInt();
    widget->m_properties.m_isInteger = ReadFlagIsOne();
    // The list fixes the stream order: header, footer, knob, track. Each link has its own presence
    // flag, so any of them can be missing.
    for (AreaLink* link : {&widget->m_headerLink, &widget->m_footerLink, &widget->m_knobLink, &widget->m_trackLink})
        ReadOptionalLink(*link);
}

// ----------------------------------------------------------------------------
// Actions and handlers.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitActionGotoFrame(ActionGotoFrame* action)
{
    // In actions the link is a fixed part of the record and has no presence flag, unlike the links
    // of widgets, so it is visited directly and not through ReadOptionalLink.
    action->m_areaLink.Accept(*this);
    action->m_frame = ReadInt();
}

void BinaryLoadVisitor::VisitActionStop(ActionStop* action) { action->m_areaLink.Accept(*this); }
void BinaryLoadVisitor::VisitActionContinue(ActionContinue* action) { action->m_areaLink.Accept(*this); }

void BinaryLoadVisitor::VisitActionPushPage(ActionPushPage* action)
{
    action->m_areaLink.Accept(*this);
    action->m_isTopLevel = ReadFlagIsOne();
    action->m_priority = ReadSByte();
}

// The one action record here without an area link. CloneAction makes the same exception for this
// type.
void BinaryLoadVisitor::VisitActionPopPage(ActionPopPage* action)
{
    action->m_maxPriority = ReadSByte();
}

void BinaryLoadVisitor::VisitActionEventHandler(ActionEventHandler* handler)
{
    // A count is stored for each event, in the order of the enum and even when it is 0. Adding or
    // reordering events therefore changes the stream layout.
    for (int e = 0; e < ActionEventHandler::NB_EVENTS && !Failed(); ++e)
    {
        const auto event = ActionEventHandler::Event(e);
        uint32_t count = 0;
        if (!ReadCount(count, 4))
            return;
        handler->ReserveNbAttachedActions(int(count), event);
        for (uint32_t i = 0; i < count && !Failed(); ++i)
        {
            Action* action = Factory::S()->MakeAction(ActionType(ReadInt()));
            if (!action)
                return Fail();
            handler->AttachAction(action, event);
            action->Accept(*this);
        }
    }
}

// ----------------------------------------------------------------------------
// Text commands.
// ----------------------------------------------------------------------------
static TextRgb ReadRgb(BinaryLoadVisitor& reader, ReadSerializer& s)
{
    (void)reader;
    TextRgb rgb;
    s >> rgb.r >> rgb.g >> rgb.b;
    return rgb;
}

void BinaryLoadVisitor::VisitFontTextCommand(FontTextCommand* c) { c->m_value = LoadFontFamily(); }
void BinaryLoadVisitor::VisitColorTextCommand(ColorTextCommand* c) { c->m_properties.m_value = ReadRgb(*this, *m_serializer); }
void BinaryLoadVisitor::VisitOpacityTextCommand(OpacityTextCommand* c) { c->m_properties.m_value = ReadByte(); }
void BinaryLoadVisitor::VisitBoldTextCommand(BoldTextCommand* c) { c->m_properties.m_value = ReadFlagIsOne(); }
void BinaryLoadVisitor::VisitItalicTextCommand(ItalicTextCommand* c) { c->m_properties.m_value = ReadFlagIsOne(); }
void BinaryLoadVisitor::VisitUnderlineTextCommand(UnderlineTextCommand* c) { c->m_properties.m_value = ReadFlagIsOne(); }
// Only a number of characters is stored with the command. The text itself is not part of this
// record.
void BinaryLoadVisitor::VisitTextStringTextCommand(TextStringTextCommand* c) { c->m_properties.m_characterCount = ReadUShort(); }
void BinaryLoadVisitor::VisitFontHeightTextCommand(FontHeightTextCommand* c) { c->m_properties.m_value = float(ReadUShort()); }
void BinaryLoadVisitor::VisitShadowColorTextCommand(ShadowColorTextCommand* c) { c->m_properties.m_value = ReadRgb(*this, *m_serializer); }
void BinaryLoadVisitor::VisitShadowOffsetXTextCommand(ShadowOffsetXTextCommand* c) { c->m_properties.m_value = ReadSByte(); }
void BinaryLoadVisitor::VisitShadowOffsetYTextCommand(ShadowOffsetYTextCommand* c) { c->m_properties.m_value = ReadSByte(); }
void BinaryLoadVisitor::VisitOffsetXTextCommand(OffsetXTextCommand* c) { c->m_properties.m_value = ReadFloat(); }
void BinaryLoadVisitor::VisitOffsetYTextCommand(OffsetYTextCommand* c) { c->m_properties.m_value = ReadFloat(); }
void BinaryLoadVisitor::VisitTrackingTextCommand(TrackingTextCommand* c) { c->m_properties.m_value = ReadShort(); }
void BinaryLoadVisitor::VisitInterpolationTextCommand(InterpolationTextCommand* c) { c->m_properties.m_value = ReadInt(); }

void BinaryLoadVisitor::VisitAreaInstanceTextCommand(AreaInstanceTextCommand* c)
{
    // Here the link has a presence flag again, as in widgets. The alignment and the two scales
    // follow whether or not the link is there.
    ReadOptionalLink(c->m_areaLink);
    c->m_properties.m_verticalAlignment = ReadInt();
    c->m_properties.m_scaleX = ReadFloat();
    c->m_properties.m_scaleY = ReadFloat();
}

} // namespace tuffa
