/*=============================================================================
    CoreTypes.h: the fixed-width types, limits and assertion macros that every
    package uses.

    Anything stored, sent or hashed uses a fixed-width type from here; size_t
    is for host memory sizes only. Characters are 8-bit throughout.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdarg>

typedef uint8_t   BYTE;
typedef uint16_t  WORD;
typedef uint32_t  DWORD;
typedef uint64_t  QWORD;
typedef int8_t    SBYTE;
typedef int16_t   SWORD;
typedef int32_t   INT;
typedef int64_t   SQWORD;
typedef uint32_t  UBOOL;
typedef float     FLOAT;
typedef double    DOUBLE;
typedef char      ANSICHAR;
typedef char      TCHAR;
typedef uint16_t  UNICHAR;
typedef uintptr_t PTRINT;

static_assert(sizeof(INT) == 4 && sizeof(QWORD) == 8 && sizeof(UNICHAR) == 2, "fixed widths");

#define MAXBYTE     0xff
#define MAXWORD     0xffffU
#define MAXDWORD    0xffffffffU
#define MAXSBYTE    0x7f
#define MAXSWORD    0x7fff
#define MAXINT      0x7fffffff
#define INDEX_NONE  -1
#define UNICODE_BOM 0xfeff

#define ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))
#define STRUCT_OFFSET(Struct, Member) ((INT)offsetof(Struct, Member))

// Printf-style checking for our variadic formatters.
#define FORMAT_PRINTF(FmtIndex, FirstArg) __attribute__((format(printf, FmtIndex, FirstArg)))

// Small numeric templates shared by every package.
template<class T> constexpr T Min(const T A, const T B) { return A <= B ? A : B; }
template<class T> constexpr T Max(const T A, const T B) { return A >= B ? A : B; }
template<class T> constexpr T Clamp(const T X, const T Lo, const T Hi) { return X < Lo ? Lo : X < Hi ? X : Hi; }
template<class T> constexpr T Square(const T A) { return A * A; }
template<class T> constexpr T Abs(const T A) { return A >= (T)0 ? A : -A; }
template<class T, class U> constexpr T Lerp(const T& A, const T& B, const U& Alpha) { return (T)(A + Alpha * (B - A)); }
template<class T> constexpr T Align(const T Ptr, INT Alignment) { return (T)(((PTRINT)Ptr + Alignment - 1) & ~(PTRINT)(Alignment - 1)); }
template<class T> inline void Exchange(T& A, T& B) { const T Temp = A; A = B; B = Temp; }

// Forward declarations of the types that headers only point to.
class  FArchive;
class  FOutputDevice;
class  FOutputDeviceError;
class  FFeedbackContext;
class  FMalloc;
class  FFileManager;
class  FConfigCache;
class  FCountMem;
class  FName;
class  FString;
class  UObject;
class  UClass;

// Fatal assertion: our own invariants only, never input validation.
void appFailAssert(const char* Expr, const char* File, INT Line);
const char* appShortFileName(const char* Path);

#define check(expr)  do { if (!(expr)) appFailAssert(#expr, appShortFileName(__FILE__), __LINE__); } while (0)
#define verify(expr) check(expr)
#define checkSlow(expr) ((void)0)

// Return address of the current function: allocations record their caller.
#define appCaller() __builtin_return_address(0)
