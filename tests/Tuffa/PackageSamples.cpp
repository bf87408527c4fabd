// Package descriptions shared by tests, fuzz seeds and benchmarks.
#include "PackageSamples.h"

namespace tuffa_writer
{

WPackage RichDescription()
{
    WPackage p;
    p.name = "menus";
    p.display = {512, 448, 8, 16};
    p.materials = {WMaterial{"skin", "skin.tga", {0, 0, 32, 16}}};
    WElement image;
    image.name = "picture";
    image.material = "skin";
    WState a, b;
    a.color = 0x80FF4001;
    a.left = -5;
    a.tilingX = 2.5f;
    b.flags = 0x22;
    b.angle = 12.75f;
    b.color = 0x01020304;
    // The action on the second keyframe names "main", the area assembled further down, so the two
    // spellings have to stay equal.
    image.keyframes = {WKeyframe{0, 0, a, {}}, WKeyframe{10, 2, b, {WAction{1, WLink{0, "", "main", false}}}}};
    WElement text;
    text.widget = 8;
    text.name = "label";
    text.text = u"H\u00E9llo \u20AC\n";
    text.single = true;
    text.singleState.height = 12;
    text.singleState.leading = -3;
    text.singleState.shadowColor = 0x11223344;
    WElement rich;
    rich.widget = 13;
    rich.name = "rich";
    rich.text = u"ab";
    rich.keyframes = {WKeyframe{0, 0, {}, {}}};
    // The keyframe list must already hold an entry, since indexing [0] of an empty list is
    // undefined.
    rich.keyframes[0].state.commands = {WCommand{6, 2, 0}, WCommand{11, 0, 1.5f}, WCommand{15, 3, 0}};
    WArea main;
    main.name = "main";
    main.elements = {image, text, rich};
    p.areas = {main};
    p.stringTablePresence = 1;
    p.strings = {{7, u"Start"}, {9, u"\u00C9quipe"}};
    p.defaultMaterial = "skin";
    return p;
}

// The page has an id and no name, so both instances refer to it by 1000; page.id and the number in
// the loop's link change together.
WPackage TwoInstancesOfOnePage()
{
    WPackage p;
    WArea page;
    page.type = 0;
    page.id = 1000;
    WElement up, down, picture;
    up.widget = 3;
    up.name = "up";
    up.neighbours[1] = "down";
    up.handlers = {{}};
    up.handlers[0][2] = {WAction{4}};
    down.widget = 3;
    down.name = "down";
    down.neighbours[0] = "up";
    down.keyframes = {WKeyframe{0, 0, {}, {WAction{0, WLink{0, "", "", false}, 0}}}};
    picture.name = "picture";
    picture.single = true;
    page.elements = {up, down, picture};
    WArea holder;
    holder.name = "holder";
    for (const char* name : {"first", "second"})
    {
        WElement instance;
        instance.widget = 2;
        instance.name = name;
        instance.hasLink = true;
        instance.link = WLink{0, "", "", 1000, true};
        instance.entries[1] = "down";
        holder.elements.push_back(instance);
    }
    p.areas = {page, holder};
    return p;
}

// Size is estimated, not measured: a page counts as 64 * 200 = 12800 bytes and pages are added
// whole. Asking for 20000 gives two pages; asking for 0 gives the material and no areas.
WPackage LargeDescription(size_t bytes)
{
    WPackage p;
    p.materials = {WMaterial{"skin", "", {0, 0, 32, 32}}};
    WElement image;
    image.material = "skin";
    WState a, b;
    b.flags = 0x1F;
    b.left = 100;
    image.keyframes = {WKeyframe{0, 0, a, {}}, WKeyframe{10, 1, b, {WAction{1, WLink{0, "", "", 0, false}}}}};
    WElement text;
    text.widget = 8;
    text.text = u"The quick brown fox jumps over the lazy dog";
    text.single = true;
    size_t written = 0;
    for (int page = 0; written < bytes; ++page)
    {
        WArea area;
        area.type = 0;
        area.name = "page" + std::to_string(page);
        for (int i = 0; i < 64; ++i)
        {
            // Indices 3, 7, 11 and so on are texts, giving 48 images and 16 texts a page. The
            // reference names the stored copy, leaving the templates untouched, and is not used
            // past the next emplace_back, which may move the elements.
            WElement& e = area.elements.emplace_back(i % 4 == 3 ? text : image);
            e.name = "e" + std::to_string(i);
        }
        p.areas.push_back(area);
        written += 64 * 200;   // close to what one element of the mix takes
    }
    return p;
}

} // namespace tuffa_writer
