// Replicated script calls: when a call runs here, when it is absorbed, what
// its bunch costs, and the copy a recording demo keeps.
#include <memory>
#include <vector>

#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"
#include "DemoRecDriver.h"

namespace
{

class ARemoteCallTestActor : public AActor
{
    DECLARE_CLASS(ARemoteCallTestActor, AActor, 0, Engine)
    ARemoteCallTestActor() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ARemoteCallTestActor)

// A test connection that keeps the size of every bunch it sends.
class UCountingNetConnection : public UTestNetConnection
{
    DECLARE_CLASS(UCountingNetConnection, UTestNetConnection, ClassFlags_Transient, Engine)
    UCountingNetConnection() {}
    std::vector<INT> BunchBits;
    std::vector<INT> BunchChannels;
    INT SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge) override
    {
        BunchBits.push_back(Bunch.GetNumBits());
        BunchChannels.push_back(Bunch.ChIndex);
        return UTestNetConnection::SendRawBunch(Bunch, InAllowMerge);
    }
};
IMPLEMENT_CLASS(UCountingNetConnection)

const DWORD Reliable = FunctionFlags_Reliable, Simulated = FunctionFlags_Simulated, Static = FunctionFlags_Static;

struct FCallParms
{
    INT   A;
    DWORD B;
};

class NetRemoteCall : public LevelWorld
{
protected:
    std::unique_ptr<FTestNetSide> Side;
    UCountingNetConnection* Client = nullptr;
    ALevelTestPlayer* Player = nullptr;
    ARemoteCallTestActor* Actor = nullptr;
    UFunction* Call = nullptr;
    UIntProperty* ParmA = nullptr;

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<NetRemoteCall>())
            return;
        // Two conditions in the class's script: true at 0, false at 1.
        UClass* const Class = ARemoteCallTestActor::StaticClass();
        Class->Script.AddItem(EX_True);
        Class->Script.AddItem(EX_False);
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        Side = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
        Side->Notify.Level = Level;
        Side->Driver->ClientConnections.Empty();
        Client = (UCountingNetConnection*)Side->AddConnection(UCountingNetConnection::StaticClass());
        Level->NetDriver = Side->Driver;
        Info->NetMode = NM_DedicatedServer;

        Player = Spawn<ALevelTestPlayer>();
        Player->Player = Client;
        Client->Actor = Player;
        Actor = Spawn<ARemoteCallTestActor>();
        Actor->Owner = Player;
        Actor->RemoteRole = ROLE_SimulatedProxy;
        NumberForNet(ARemoteCallTestActor::StaticClass());
    }

    void TearDown() override
    {
        Client->Actor = nullptr;
        Player->Player = nullptr;
        Level->NetDriver = nullptr;
        Side.reset();
        UNumberingPackageMap::Numbered.Empty();
        LevelWorld::TearDown();
    }

    // A function of the test class taking an int A and a bool B, replicated
    // under the condition at ConditionOffset of the class's script.
    UFunction* AddCall(const char* Name, DWORD Flags, INT ConditionOffset = 0)
    {
        UClass* const Class = ARemoteCallTestActor::StaticClass();
        UFunction* Function = FindObject<UFunction>(Class, Name);
        if (!Function)
        {
            Function = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), Class, FName(Name, FNAME_Add),
                                                                 0, nullptr, GError);
            UIntProperty* const A = (UIntProperty*)UObject::StaticConstructObject(
                UIntProperty::StaticClass(), Function, FName("A", FNAME_Add), 0, nullptr, GError);
            UBoolProperty* const B = (UBoolProperty*)UObject::StaticConstructObject(
                UBoolProperty::StaticClass(), Function, FName("B", FNAME_Add), 0, nullptr, GError);
            A->ArrayDim = B->ArrayDim = 1;
            A->ElementSize = B->ElementSize = 4;
            A->Offset = 0;
            B->Offset = 4;
            B->BitMask = 1;
            A->PropertyFlags = B->PropertyFlags = PropertyFlags_Parm;
            Function->Children = A;
            A->Next = B;
            Function->ParmsSize = Function->PropertiesSize = sizeof(FCallParms);
            Function->NumParms = 2;
            Function->ReturnValueOffset = MAXWORD;
            Function->Next = Class->Children;
            Class->Children = Function;
            HashNativeEvents(Class);
        }
        Function->FunctionFlags = Flags;
        Function->RepOffset = (WORD)ConditionOffset;
        MarkReplicated(Class, {});
        NumberForNet(Class);
        for (UField* Field = Function->Children; Field; Field = Field->Next)
            UNumberingPackageMap::Numbered.AddUniqueItem(Field);
        ParmA = (UIntProperty*)Function->Children;
        return Function;
    }

    UBOOL Process(UFunction* Function, INT A = 0, UBOOL B = 0)
    {
        FCallParms Parms = { A, B ? 1u : 0u };
        return Actor->ProcessRemoteFunction(Function, &Parms, nullptr);
    }
};

} // namespace

// Whether a call runs here (0) or is absorbed (1), by the game's network
// mode, the actor's role, the function's flags and its condition.
TEST_F(NetRemoteCall, ACallRunsHereOrIsAbsorbedByRoleModeAndCondition)
{
    struct FCase
    {
        BYTE NetMode; BYTE Role; DWORD Flags; INT Condition; UBOOL bAbsorbed; const char* What;
    };
    const DWORD Net = FunctionFlags_Net, Native = FunctionFlags_Native;
    const FCase Cases[] = {
        { NM_Standalone, ROLE_Authority, Net, 0, 0, "standalone: always here" },
        { NM_Standalone, ROLE_SimulatedProxy, Net, 0, 0, "standalone proxy" },
        { NM_Client, ROLE_SimulatedProxy, Static | Net, 0, 0, "a static function" },
        { NM_Client, ROLE_SimulatedProxy, 0, 0, 1, "a proxy does not run the authority's functions" },
        { NM_Client, ROLE_SimulatedProxy, Simulated, 0, 0, "unless they are simulated" },
        { NM_Client, ROLE_SimulatedProxy, Native, 0, 0, "or native" },
        { NM_Client, ROLE_Authority, 0, 0, 0, "the client's own actor" },
        { NM_DedicatedServer, ROLE_Authority, Net, 1, 0, "false condition on the authority: here" },
        { NM_Client, ROLE_SimulatedProxy, Net, 1, 1, "false condition on a proxy: absorbed" },
        { NM_Client, ROLE_SimulatedProxy, Net | Simulated, 1, 0, "a simulated one runs" },
        { NM_DedicatedServer, ROLE_Authority, Net, 0, 1, "true condition: sent to the owner's client" },
        { NM_Client, ROLE_AutonomousProxy, Net, 0, 1, "a client's call goes to the server (no channel: dropped)" },
    };
    for (const FCase& C : Cases)
    {
        Info->NetMode = C.NetMode;
        Actor->Role = C.Role;
        UFunction* const Function = AddCall("TableCall", C.Flags, C.Condition);
        EXPECT_EQ(Process(Function), C.bAbsorbed) << C.What;
    }

    // A local player's actor on a server runs the call here.
    Info->NetMode = NM_ListenServer;
    Actor->Role = ROLE_Authority;
    Actor->Owner = SeatViewportPlayer();
    EXPECT_FALSE(Process(AddCall("TableCall", FunctionFlags_Net)));
}

// On a server a call for an actor without a channel opens one and sends
// the actor first; the call's zero parameter costs one bit, its boolean
// only its value.
TEST_F(NetRemoteCall, AServerCallOpensTheChannelAndAZeroParameterCostsOneBit)
{
    Actor->Role = ROLE_Authority;
    UFunction* const Function = AddCall("BitsCall", (DWORD)FunctionFlags_Net | Reliable);
    ASSERT_TRUE(Process(Function, 0, 0));
    UActorChannel* const Channel = Client->ActorChannels.FindRef(Actor);
    ASSERT_NE(Channel, nullptr);
    ASSERT_EQ(Client->BunchBits.size(), 2u) << "the actor's opening bunch, then the call";
    EXPECT_NE(Channel->OpenPacketId, INDEX_NONE);
    FClassNetCache* const Cache = Side->Map->GetClassNetCache(Actor->GetClass());
    FBitWriter Index(64);
    Index.WriteInt((DWORD)Cache->GetFromField(Function)->FieldNetIndex, (DWORD)Cache->GetMaxIndex());
    // The call merges into the opening bunch: one reliable bunch in one packet.
    EXPECT_EQ(Client->BunchBits[1] - Client->BunchBits[0], Index.GetNumBits() + 1 + 1)
        << "index, one bit for 0, the boolean";
    EXPECT_EQ(Channel->NumOutRec, 1);
    ASSERT_TRUE(Process(Function, 7, 1));
    ASSERT_EQ(Client->BunchBits.size(), 3u);
    EXPECT_EQ(Client->BunchBits[2] - Client->BunchBits[1], Index.GetNumBits() + 1 + 32 + 1);
}

// An unreliable call on a saturated link is dropped and does not run here;
// a reliable one still goes.
TEST_F(NetRemoteCall, AnUnreliableCallOnASaturatedLinkIsDropped)
{
    Actor->Role = ROLE_Authority;
    Client->bNetReady = 0;
    EXPECT_TRUE(Process(AddCall("UnreliableCall", FunctionFlags_Net)));
    EXPECT_TRUE(Client->BunchBits.empty());
    EXPECT_TRUE(Process(AddCall("ReliableCall", (DWORD)FunctionFlags_Net | Reliable)));
    EXPECT_FALSE(Client->BunchBits.empty());
}

// While a server records a demo, a replicated call is recorded into the
// demo connection and then sent to the client as well; while a demo plays,
// a proxy's call is absorbed and the authority's runs here.
TEST_F(NetRemoteCall, ADemoRecordsTheCallAndPlaybackAbsorbsAProxysCall)
{
    Actor->Role = ROLE_Authority;
    UDemoRecDriver* const Demo = (UDemoRecDriver*)UObject::StaticConstructObject(
        UDemoRecDriver::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    UCountingNetConnection* const Recorder = (UCountingNetConnection*)UObject::StaticConstructObject(
        UCountingNetConnection::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Recorder->Driver = Demo;
    Recorder->State = USOCK_Open;
    Recorder->PackageMap = Side->Map;
    Recorder->MaxPacket = 512;
    Recorder->bNetReady = 1;
    Recorder->ResetOut();
    Demo->ClientConnections.AddItem(Recorder);
    Demo->RoleProperty = Side->Driver->RoleProperty;
    Demo->RemoteRoleProperty = Side->Driver->RemoteRoleProperty;
    Level->DemoRecDriver = Demo;

    UFunction* const Function = AddCall("RecordedCall", (DWORD)FunctionFlags_Net | Reliable);
    EXPECT_TRUE(Process(Function, 3, 0));
    EXPECT_EQ(Recorder->BunchBits.size(), 2u) << "recorded: the actor, then the call";
    EXPECT_EQ(Client->BunchBits.size(), 2u) << "and sent to the client";
    // A condition that fails records nothing.
    Recorder->BunchBits.clear();
    EXPECT_FALSE(Process(AddCall("RecordedCall", (DWORD)FunctionFlags_Net | Reliable, 1)));
    EXPECT_TRUE(Recorder->BunchBits.empty());

    // Playing back: the demo driver has a server connection.
    Demo->ServerConnection = Recorder;
    Info->NetMode = NM_Client;
    EXPECT_FALSE(Process(Function)) << "the playback's own actor";
    Actor->Role = ROLE_SimulatedProxy;
    EXPECT_TRUE(Process(Function)) << "a recorded proxy: its calls come from the demo";

    Demo->ServerConnection = nullptr;
    Level->DemoRecDriver = nullptr;
    for (INT i = Recorder->OpenChannels.Num() - 1; i >= 0; i--)
        if (i < Recorder->OpenChannels.Num())
            delete Recorder->OpenChannels(i);
    Demo->ClientConnections.Empty();
}
