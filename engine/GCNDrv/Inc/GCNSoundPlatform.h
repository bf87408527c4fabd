/*=============================================================================
    GCNSoundPlatform.h: the console driver's answers to what the audio
    engine asks of the platform: blocking disc reads through trcDVDRead (so
    a disc error shows its screen), and the flash copies of disc files
    (GCNNandCopy.h) read through the flash calls.
=============================================================================*/
#pragma once

// Installs the answers; the program calls it once at start-up, before the
// audio engine opens a file.
void GCNInstallSoundPlatform();
