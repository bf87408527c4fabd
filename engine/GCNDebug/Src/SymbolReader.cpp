/*=============================================================================
    SymbolReader.cpp: naming code addresses from the program's own ELF
    symbol table (libelf), for the crash monitor's back trace.
=============================================================================*/
#include "GCNDebug.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
    // The file whose table was found, and where that table is.
    int     g_iFile = -1;
    Elf*    g_pElf = nullptr;
    size_t  g_iSymbolSection = 0;
    size_t  g_iStringSection = 0;
    // -1 means no table is open; the lookup tests this before it touches the handle or the section
    // numbers.
    INT     g_iSymbolIndex = -1;

    // Entries filled by the lookup point into this buffer, so the next lookup overwrites their
    // names.
    char    NamesBuffer[DBG_NamesSize];

    struct FAddressInfo
    {
        // Position in the caller's arrays, kept because sorting by name offset loses the original
        // order.
        INT       AddressIndex;
        uintptr_t Start;
        size_t    NameOffset;
    };

    // Ends the ELF handle before closing the descriptor it reads from. The resets make a repeated
    // call harmless.
    void CloseFile()
    {
        if (g_pElf)
            elf_end(g_pElf);
        if (g_iFile >= 0)
            close(g_iFile);
        g_pElf = nullptr;
        g_iFile = -1;
        g_iSymbolIndex = -1;
    }

    int FirstObject(struct dl_phdr_info* Info, size_t, void* Out)
    {
        *(uintptr_t*)Out = (uintptr_t)Info->dlpi_addr;
        // A nonzero answer stops the iteration.
        return 1;   // the program itself comes first
    }
}

// The lookup compares addresses with symbol values as they stand, so for a position-independent
// program this base has to be subtracted from run-time addresses beforehand.
uintptr_t GCNDbgLoadAddress()
{
    uintptr_t Load = 0;
    dl_iterate_phdr(FirstObject, &Load);
    return Load;
}

INT fn_iFindSymbolTable(const char* Path)
{
    CloseFile();
    // libelf requires this call before elf_begin.
    if (elf_version(EV_CURRENT) == EV_NONE)
        return -1;
    g_iFile = open(Path, O_RDONLY | O_CLOEXEC);
    if (g_iFile < 0)
        return -1;
    g_pElf = elf_begin(g_iFile, ELF_C_READ, nullptr);
    if (!g_pElf || elf_kind(g_pElf) != ELF_K_ELF)
    {
        CloseFile();
        return -1;
    }
    for (Elf_Scn* Section = elf_nextscn(g_pElf, nullptr); Section; Section = elf_nextscn(g_pElf, Section))
    {
        GElf_Shdr Header;
        // The entry size must be nonzero because the lookup divides by it.
        if (gelf_getshdr(Section, &Header) && Header.sh_type == SHT_SYMTAB && Header.sh_entsize)
        {
            g_iSymbolSection = elf_ndxscn(Section);
            g_iStringSection = Header.sh_link;
            g_iSymbolIndex = (INT)g_iSymbolSection;
            // On success the file stays open, since the lookup reads symbols and names through it.
            return g_iSymbolIndex;
        }
    }
    CloseFile();
    return -1;
}

// Entries of Out without a match are left untouched, so the caller must fill in defaults first.
// Addresses past DBG_SymbolCount are ignored.
void fn_vLookupSymbolicBacktrace(const uintptr_t* Addresses, INT Count, FSymbolicEntry* Out)
{
    if (g_iSymbolIndex < 0)
        return;
    Count = std::min(Count, (INT)DBG_SymbolCount);
    Elf_Scn* const Section = elf_getscn(g_pElf, g_iSymbolSection);
    Elf_Data* const Data = Section ? elf_getdata(Section, nullptr) : nullptr;
    GElf_Shdr Header;
    if (!Data || !gelf_getshdr(Section, &Header))
        return;
    FAddressInfo Found[DBG_SymbolCount];
    INT Matches = 0;
    bool Seen[DBG_SymbolCount] = {};
    const size_t Symbols = Header.sh_size / Header.sh_entsize;
    for (size_t i = 0; i < Symbols && Matches < Count; i++)
    {
        GElf_Sym Symbol;
        if (!gelf_getsym(Data, (int)i, &Symbol))
            break;
        const int Type = GELF_ST_TYPE(Symbol.st_info);
        if ((Type != STT_OBJECT && Type != STT_FUNC) || !Symbol.st_size)
            continue;
        // The end is exclusive: a symbol at 0x1000 of size 0x20 covers 0x1000 to 0x101F. The first
        // symbol in table order wins, and Seen keeps Matches from exceeding Count.
        for (INT a = 0; a < Count; a++)
            if (!Seen[a] && Symbol.st_value <= Addresses[a] && Addresses[a] < Symbol.st_value + Symbol.st_size)
            {
                Seen[a] = true;
                Found[Matches++] = { a, (uintptr_t)Symbol.st_value, Symbol.st_name };
            }
    }
    // Names in file order, each copied into the names buffer while it fits.
    std::sort(Found, Found + Matches, [](const FAddressInfo& A, const FAddressInfo& B) { return A.NameOffset < B.NameOffset; });
    size_t Used = 0;
    for (INT i = 0; i < Matches; i++)
    {
        const char* const Name = elf_strptr(g_pElf, g_iStringSection, Found[i].NameOffset);
        if (!Name || Used >= sizeof(NamesBuffer) - 1)
            continue;
        // The last name that fits may be cut short, with one byte kept for its terminator. After
        // "main" at offset 0, Used is 5.
        const size_t Length = std::min(std::strlen(Name), sizeof(NamesBuffer) - 1 - Used);
        std::memcpy(NamesBuffer + Used, Name, Length);
        NamesBuffer[Used + Length] = 0;
        Out[Found[i].AddressIndex] = { Found[i].Start, NamesBuffer + Used };
        Used += Length + 1;
    }
}
