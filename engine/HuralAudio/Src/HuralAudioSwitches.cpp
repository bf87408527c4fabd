/*=============================================================================
    HuralAudioSwitches.cpp: switch values per actor and the multilayer
    values asked of actor script, for the audio engine's switch and
    multilayer resources.

    The switch table is class-wide, made on first use; script writes it on
    the main thread and the audio engine reads it while it synchronises.
=============================================================================*/
#include "HuralAudioPrivate.h"

TMap<AActor*, TArray<UHuralAudioSubsystem::CSwitches::FPair>>* UHuralAudioSubsystem::CSwitches::m_paActorSwitches =
    nullptr;

typedef TArray<UHuralAudioSubsystem::CSwitches::FPair> FSwitchList;

static TMap<AActor*, FSwitchList>& SwitchTable()
{
    auto*& Table = UHuralAudioSubsystem::CSwitches::m_paActorSwitches;
    if (!Table)
        Table = new TMap<AActor*, FSwitchList>();
    return *Table;
}

void UHuralAudioSubsystem::AddActorSwitch(AActor* Actor, INT Switch, INT Value)
{
    TMap<AActor*, FSwitchList>& Table = SwitchTable();
    FSwitchList* List = Table.Find(Actor);
    if (!List)
        List = Table.Set(Actor, FSwitchList());
    for (CSwitches::FPair& Pair : *List)
        if (Pair.Switch == Switch)
        {
            Pair.Value = Value;
            return;
        }
    List->AddItem({ Switch, Value });
}

void UHuralAudioSubsystem::RemoveActorSwitches(AActor* Actor)
{
    SwitchTable().Remove(Actor);
}

static int32_t SwitchValue(AActor* Actor, int32_t Switch)
{
    const FSwitchList* const List = SwitchTable().Find(Actor);
    if (!List)
        return 0;
    for (const UHuralAudioSubsystem::CSwitches::FPair& Pair : *List)
        if (Pair.Switch == Switch)
            return Pair.Value;
    return 0;
}

// Positions, particles and destroyed actors have no switches and no script.
static UBOOL IsNoActor(const UHuralAudioSubsystem& Device, void* Object)
{
    HuralAudioCriticalSection Lock;
    const ESoundObjectKind Kind = ClassifySoundObject(Device, Object).Kind;
    return Kind == SOK_Position || Kind == SOK_Particle || Kind == SOK_Snapshot;
}

int32_t UHuralAudioSubsystem::GetActorSwitch(void* Object, int32_t Switch)
{
    if (!GAudio || !m_bInitialized)
        return 0;
    if (Object == HuralNoActorObject())
    {
        HuralAudioCriticalSection Lock;
        AActor* const Controller = HuralListenerOf(*GAudio, 0).Controller;
        return Controller ? SwitchValue(Controller, Switch) : 0;
    }
    if (IsNoActor(*GAudio, Object))
        return 0;
    return SwitchValue((AActor*)Object, Switch);
}

int32_t UHuralAudioSubsystem::GetActorMultiLayer(void* Object, int32_t Parameter, int32_t Flag)
{
    // Positions, particles and null objects have no script to ask.
    if (!Flag || !Object || Object == HuralNoActorObject() || !GAudio || IsNoActor(*GAudio, Object))
        return 0;
    AActor* const Actor = (AActor*)Object;
    struct FParms
    {
        INT Parameter;
        UBOOL bFlag;
        INT Result;
    } Parms = { Parameter, 1, 0 };
    Actor->ProcessEvent(Actor->FindFunctionChecked(FName("SoundAskMultiLayerValue")), &Parms);
    return Parms.Result;
}
