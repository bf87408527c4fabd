/*=============================================================================
    MemBlocks.inl: the allocator's named memory blocks, one line each, in
    index order; expanded into the block indices, their names and the sizes
    the console allocator reserves.

    MEMBLOCK(Member, Name, Size): Member is the SMemBlock index, Name (at
    most 7 characters) what reports call the block, and Size the bytes
    FMallocDL takes for it from the low end of MEM2, or 0 where the size
    follows from the arenas: Fast is MEM1's OS heap less some headroom, Cine
    the region the render start-up set aside, Main the rest of MEM2.
=============================================================================*/
MEMBLOCK(MainMem,        "Main",    0)
MEMBLOCK(FastMem,        "Fast",    0)
MEMBLOCK(UserProfileMem, "UserPro", 0x4B000)
MEMBLOCK(AudioMem,       "Audio",   0xC00000)
MEMBLOCK(CineMem,        "Cine",    0)
MEMBLOCK(TracesMem,      "Traces",  0xA00000)
