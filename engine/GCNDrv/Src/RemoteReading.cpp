/*=============================================================================
    RemoteReading.cpp: raw samples through the acceleration filter chains.
=============================================================================*/

#include "GCNDrv.h"
#include "trcConsole.h"
#include "RemoteSamples.h"

// Reads a channel's waiting samples and turns them into the status the game uses.
// ReadRevoPADStatus fills the channel's row of kpads, newest first, and notes the count in
// kpad_reads. FeedSamples steadies the pointer within that row, Summarise copies the newest sample
// out, and ProcessKPAD runs as many raw ring samples through the acceleration filters. The
// filtered vectors are shared by the channels, so they are copied out right after ProcessKPAD.
KPADStatus kpads[KPAD_CHANNELS][KPAD_READ_MAX];
INT        kpad_reads[KPAD_CHANNELS];
FVector    accFiltered(0.f, 0.f, 0.f);
FVector    accFilteredFS(0.f, 0.f, 0.f);

// Depends on kpad_reads for this channel, so the read must come first. Samples marked with an
// error are skipped; if none is good, the filtered vectors keep their earlier values.
void ProcessKPAD(long Channel)
{
    if (Channel < 0 || Channel >= KPAD_CHANNELS)
        return;
    const WPADFSStatus* Ring = KPADGetWPADFSRingBuffer((int32_t)Channel);
    if (!Ring)
        return;
    // At most a read's worth of samples, so the walk stays inside the ring.
    const INT Count = Clamp(kpad_reads[Channel], 0, (INT)KPAD_READ_MAX);
    INT Index = WPADGetLatestIndexInBuf((int32_t)Channel) - Count;
    // With a latest index of 3 and 5 samples the start is -2, which wraps to WPAD_RING_SIZE - 2.
    if (Index < 0)
        Index += WPAD_RING_SIZE;
    for (INT n = 0; n < Count; n++)
    {
        // Works on a copy, so the sign changes below do not reach the library's ring.
        WPADFSStatus Scratch = Ring[Index];
        Index = (Index + 1) % WPAD_RING_SIZE;
        if (Scratch.err != 0)
            continue;
        Scratch.accX = (int16_t)-Scratch.accX;
        Scratch.fsAccX = (int16_t)-Scratch.fsAccX;
        ApplyAllAccFilters(Scratch.accX, Scratch.accY, Scratch.accZ, &accFiltered.X, &accFiltered.Y, &accFiltered.Z, false);
        ApplyAllAccFilters(Scratch.fsAccX, Scratch.fsAccY, Scratch.fsAccZ, &accFilteredFS.X, &accFilteredFS.Y, &accFilteredFS.Z, true);
    }
}

/*-----------------------------------------------------------------------------
    Reading one channel.
-----------------------------------------------------------------------------*/

static FVector ToVector(const Vec& V)
{
    return FVector(V.x, V.y, V.z);
}

static FVector ToVector(const Vec2& V)
{
    return FVector(V.x, V.y, 0.f);
}

// Step 3: every sample of the read, oldest first (the row is newest first).
static void FeedSamples(long Channel, DWORD PadType, INT Count)
{
    for (INT i = Count - 1; i >= 0; i--)
    {
        KPADStatus& Sample = kpads[Channel][i];
        // The home button is looked for in each sample, since a release in an older one would be
        // missed by looking at the newest alone.
        if (Sample.release & KPAD_BUTTON_HOME)
            trcSetHBM();
        Sample.pos.x = FilterResponsiveAndSteady(Channel, DPD_X, Sample.pos.x);
        Sample.pos.y = FilterResponsiveAndSteady(Channel, DPD_Y, Sample.pos.y);
        AAcc_Bufferize((int)Channel, ToVector(Sample.acc));
        AAcc_BufferizeL((int)Channel, PadType == PAD_TYPE_NUNCHUK ? ToVector(Sample.ex_status.fs.acc)
                                                                  : FVector(0.f, 0.f, 0.f));
    }
}

// Step 4: the newest sample's pointer, distance, nunchuk and sensor-bar fields.
static void Summarise(const KPADStatus& Newest, DWORD PadType, FRevolutionKPADStatus* KPad)
{
    KPad->pos = ToVector(Newest.pos);
    KPad->vec = ToVector(Newest.vec);
    KPad->Speed = Newest.speed;
    KPad->horizon = ToVector(Newest.horizon);
    KPad->hori_vec = ToVector(Newest.hori_vec);
    KPad->hori_speed = Newest.hori_speed;
    KPad->dist = Newest.dist;
    KPad->dist_vec = Newest.dist_vec;
    KPad->dist_speed = Newest.dist_speed;
    // With another pad type the nunchuk fields are left as the caller had them.
    if (PadType == PAD_TYPE_NUNCHUK)
    {
        KPad->fsAAcc = ToVector(Newest.ex_status.fs.acc);
        KPad->fsAcc_value = Newest.ex_status.fs.acc_value;
        KPad->fsAcc_speed = Newest.ex_status.fs.acc_speed;
        // The stick is scaled by 128 and truncated: 0.5 becomes 64 and -1 becomes -128.
        KPad->fsStickX = (INT)(Newest.ex_status.fs.stick.x * 256.f * 0.5f);
        KPad->fsStickY = (INT)(Newest.ex_status.fs.stick.y * 256.f * 0.5f);
    }
    // The sign is dropped, so -2 is reported as value 2 with the valid flag at 1.
    const INT Valid = Newest.dpd_valid_fg < 0 ? -(INT)Newest.dpd_valid_fg : (INT)Newest.dpd_valid_fg;
    KPad->dpd_valid_value = (FLOAT)Valid;
    KPad->dpd_valid_fg = Valid != 0 ? 1 : 0;
    KPad->wpad_err = (BYTE)Newest.wpad_err;
}

void ReadRevoPADStatus(long Channel, DWORD PadType, FRevolutionPADStatus* Pad, FRevolutionKPADStatus* KPad)
{
    if (Channel < 0 || Channel >= KPAD_CHANNELS || !Pad || !KPad)
        return;
    const INT Count = Clamp((INT)KPADRead((int32_t)Channel, kpads[Channel], KPAD_READ_MAX), 0, (INT)KPAD_READ_MAX);
    kpad_reads[Channel] = Count;
    // This is a reference into the row, so Summarise sees the position FeedSamples has steadied.
    // Summarise has to run after it.
    const KPADStatus& Newest = kpads[Channel][0];
    KPad->hold = (INT)Newest.hold;
    KPad->trig = (INT)Newest.trig;
    KPad->release = (INT)Newest.release;
    KPad->acc_value = Newest.acc_value;
    KPad->acc_speed = Newest.acc_speed;
    FeedSamples(Channel, PadType, Count);
    Summarise(Newest, PadType, KPad);
    ProcessKPAD(Channel);
    KPad->aacc = ToVector(Newest.acc);
    KPad->acc = accFiltered;
    KPad->fsAcc = accFilteredFS;
    Pad->Button = (INT)Newest.trig;
    // Maps the pointer from -1..1 to 0..1: -0.5 becomes 0.25 and the centre becomes 0.5.
    Pad->pointerX = (1.f + KPad->pos.X) * 0.5f;
    Pad->pointerY = (1.f + KPad->pos.Y) * 0.5f;
}
