// A menu page on which buttons are dragged onto drop zones the way the UI
// engine delivers the pointer: the page's handlers first, then the button.
// The menus' sound set plays through a recorder that hands out sound
// handles from 100 on; stopped handles are recorded by the audio.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MenuWorld.h"

class UDragRecordingAudio : public UAudioSubsystem
{
    DECLARE_CLASS(UDragRecordingAudio, UAudioSubsystem, 0, Engine)
    UDragRecordingAudio() {}
    INT StopSoundInstance(AActor* Actor, INT Handle, FLOAT, BYTE) override
    {
        if (!Actor)
            Stopped.push_back(Handle);
        return 1;
    }
    // A sound plays while its handle is listed in Playing.
    UBOOL IsPlaying(INT Handle, AActor*, FString) override { return Playing.count(Handle) != 0; }
    void SetVolumeLineValue(FString Line, FLOAT Volume, INT, FLOAT) override { Lines.push_back({ *Line, Volume }); }
    std::vector<INT> Stopped;
    std::set<INT> Playing;
    std::vector<std::pair<std::string, FLOAT>> Lines;
};

class FMenuSoundRecorder : public FSoundSetServices
{
public:
    INT PlayBehavior(USoundSet*, AActor*, INT Ident, FLOAT, BYTE) override
    {
        Played.push_back(Ident);
        return 100 + (INT)Played.size() - 1;
    }
    std::vector<INT> Played;
};

class DragWorld : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        SavedSounds = GSoundSetServices;
        GSoundSetServices = &Sounds;
        Audio = NewObject<UDragRecordingAudio>();
        Game->Audio = Audio;
        Host->m_pSoundSet = Audio;          // any object: the recorder ignores the set
        Page = AddPage("DragPage");
    }
    void TearDown() override
    {
        Host->m_pSoundSet = nullptr;
        Host->m_isDragging = false;
        Game->Audio = nullptr;
        GSoundSetServices = SavedSounds;
        MenuWorld::TearDown();
    }

    // A draggable button with its top-left corner at (X, Y).
    tuffa::Focusable* AddDragButton(const char* Name, int X, int Y)
    {
        tuffa::Focusable* const Element = AddButton(Page, Name);
        tuffa::PosState* const State = new tuffa::PosState();
        State->SetDefaultValues();
        State->SetPosition(tuffa::Point(int16_t(X), int16_t(Y)));
        Button(Element)->SetState(State);
        Button(Element)->m_bDraggable = true;
        return Element;
    }
    // A drop zone covering the rectangle.
    tuffa::AreaInstance* AddZone(const char* Name, int Left, int Top, int Width, int Height)
    {
        tuffa::Area* const Shown = new tuffa::Area();
        Package->AppendArea(Shown);
        tuffa::AreaInstance* const Zone = static_cast<tuffa::AreaInstance*>(LinkArea(Page, Name, Shown)->GetWidget());
        tuffa::RectState* const State = new tuffa::RectState();
        State->SetDefaultValues();
        State->SetRect(tuffa::Rect(int16_t(Left), int16_t(Left + Width), int16_t(Top), int16_t(Top + Height)));
        Zone->SetState(State);
        Zone->m_dropZone = true;
        return Zone;
    }
    static tuffa::ButtonInstance* Button(tuffa::Focusable* Element)
    {
        return static_cast<tuffa::ButtonInstance*>(Element->GetWidget());
    }
    static tuffa::Point PositionOf(tuffa::Focusable* Element)
    {
        tuffa::Point P;
        Button(Element)->GetState()->GetPosition(P);
        return P;
    }
    static tuffa::MouseInput At(int X, int Y)
    {
        tuffa::MouseInput Mouse;
        Mouse.m_position = tuffa::Point(int16_t(X), int16_t(Y));
        return Mouse;
    }

    // The press lands on the button, as the page's hit test would find it.
    void Grab(tuffa::Focusable* Element, int X, int Y)
    {
        Page->m_pMouseCaptor = Element;
        Page->MouseDown(At(X, Y), false, false);
        Page->Tick(16);
    }
    void MoveTo(int X, int Y)
    {
        Page->MouseMove(At(X, Y), false);
        Page->Tick(16);
    }
    void Release(int X, int Y)
    {
        Page->MouseUp(At(X, Y), false, false);
        Page->Tick(16);
    }

    FMenuSoundRecorder Sounds;
    FSoundSetServices* SavedSounds = nullptr;
    UDragRecordingAudio* Audio = nullptr;
    PageOmbrix* Page = nullptr;
};
