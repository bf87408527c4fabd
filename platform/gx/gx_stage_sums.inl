/*=============================================================================
    The stages in lanes over a block: their sums, written once for both
    widths the fill has. gx_pixel.cpp includes this file twice, each time in
    a namespace of its own: with GX_STAGE_SUMS_WIDE 0, in 128-bit vectors
    (a group of eight pixels to a vector, G groups in G steps); and with
    GX_STAGE_SUMS_WIDE 1 where every function here is built for 256-bit
    vectors (both groups of a block in one step), run where the processor
    has them. A channel's row of a block (__m128i[GROUPS], the groups side
    by side) is read and written through VLoad and VStore; G counts the
    groups as ever, and each step takes PER of them.
=============================================================================*/

#if GX_STAGE_SUMS_WIDE
using V = __m256i;
constexpr int PER = 2;
__attribute__((always_inline)) inline V VLoad(const __m128i* P) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P)); }
__attribute__((always_inline)) inline void VStore(__m128i* P, V X) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), X); }
// A stage's value for every lane of a group, in every group.
__attribute__((always_inline)) inline V VSpread(__m128i X) { return _mm256_broadcastsi128_si256(X); }
__attribute__((always_inline)) inline V VSet1(short X) { return _mm256_set1_epi16(X); }
__attribute__((always_inline)) inline V VAdd(V A, V B) { return _mm256_add_epi16(A, B); }
__attribute__((always_inline)) inline V VSub(V A, V B) { return _mm256_sub_epi16(A, B); }
__attribute__((always_inline)) inline V VMul(V A, V B) { return _mm256_mullo_epi16(A, B); }
__attribute__((always_inline)) inline V VXor(V A, V B) { return _mm256_xor_si256(A, B); }
__attribute__((always_inline)) inline V VMin(V A, V B) { return _mm256_min_epi16(A, B); }
__attribute__((always_inline)) inline V VMax(V A, V B) { return _mm256_max_epi16(A, B); }
template <int N> __attribute__((always_inline)) inline V VShiftRight(V A) { return _mm256_srli_epi16(A, N); }
__attribute__((always_inline)) inline V VShiftSigned(V A, __m128i Count) { return _mm256_sra_epi16(A, Count); }
#else
using V = __m128i;
constexpr int PER = 1;
__attribute__((always_inline)) inline V VLoad(const __m128i* P) { return *P; }
__attribute__((always_inline)) inline void VStore(__m128i* P, V X) { *P = X; }
__attribute__((always_inline)) inline V VSpread(__m128i X) { return X; }
__attribute__((always_inline)) inline V VSet1(short X) { return _mm_set1_epi16(X); }
__attribute__((always_inline)) inline V VAdd(V A, V B) { return _mm_add_epi16(A, B); }
__attribute__((always_inline)) inline V VSub(V A, V B) { return _mm_sub_epi16(A, B); }
__attribute__((always_inline)) inline V VMul(V A, V B) { return _mm_mullo_epi16(A, B); }
__attribute__((always_inline)) inline V VXor(V A, V B) { return _mm_xor_si128(A, B); }
__attribute__((always_inline)) inline V VMin(V A, V B) { return _mm_min_epi16(A, B); }
__attribute__((always_inline)) inline V VMax(V A, V B) { return _mm_max_epi16(A, B); }
template <int N> __attribute__((always_inline)) inline V VShiftRight(V A) { return _mm_srli_epi16(A, N); }
__attribute__((always_inline)) inline V VShiftSigned(V A, __m128i Count) { return _mm_sra_epi16(A, Count); }
#endif

__attribute__((always_inline)) inline V VClamp255(V X) { return VMax(VMin(X, VSet1(255)), VSet1(0)); }

// One half of a stage (the colour's three channels, or the alpha) over
// G groups: the mix, the steps the half takes after it, the clamp.
template <bool bAZero, int Tail, int Count, int G>
__attribute__((always_inline)) inline void HalfSums(const FStageLanes& L, const __m128i* const (*In)[4], int First, int Half,
                                                    __m128i* const* Dest)
{
    static_assert(G % PER == 0, "a step takes whole groups");
    const V Sub = VSpread(L.HalfSub[Half]), Bias = VSpread(L.HalfBias[Half]), Scale = VSpread(L.HalfScale[Half]);
    const V Lo = VSpread(L.HalfLo[Half]), Hi = VSpread(L.HalfHi[Half]);
    const __m128i Shift = L.HalfShift[Half];
    // The last channel first: a row standing for several channels is the
    // first channel's, so it is written after every channel reading it.
#pragma GCC unroll 4
    for (int k = Count - 1; k >= 0; k--)
    {
        const int c = First + k;
        const __m128i* const A = In[0][c];
        const __m128i* const B = In[1][c];
        const __m128i* const C = In[2][c];
        const __m128i* const D = In[3][c];
        __m128i* const Out = Dest[c];
#pragma GCC unroll 2
        for (int h = 0; h < G; h += PER)
        {
            const V CH = VLoad(C + h), BH = VLoad(B + h);
            const V C1 = VAdd(CH, VShiftRight<7>(CH));
            V X;
            if constexpr (bAZero)
                X = VShiftRight<8>(VMul(BH, C1));
            else
                X = VShiftRight<8>(VAdd(VMul(VLoad(A + h), VSub(VSet1(256), C1)), VMul(BH, C1)));
            if constexpr (Tail == 2)
            {
                // d - v as d + (v ^ -1) + 1 where the half subtracts.
                X = VAdd(VLoad(D + h), VSub(VXor(X, Sub), Sub));
                X = VMul(VAdd(X, Bias), Scale);
                X = VShiftSigned(X, Shift);
            }
            else if constexpr (Tail == 1)
                X = VMul(VAdd(VLoad(D + h), X), Scale);
            else
                X = VAdd(VLoad(D + h), X);
            VStore(Out + h, VMax(VMin(X, Hi), Lo));
        }
    }
}

// One half of a stage with its tail chosen; whether input a is zero is the caller's.
template <bool bAZero, int Count, int G>
__attribute__((always_inline)) inline void HalfWithTail(const FStageLanes& L, const __m128i* const (*In)[4], int First, int Half,
                                                        __m128i* const* Result)
{
    const int Tail = L.Tail[Half];
    if (Tail == 2)
        HalfSums<bAZero, 2, Count, G>(L, In, First, Half, Result);
    else if (Tail == 1)
        HalfSums<bAZero, 1, Count, G>(L, In, First, Half, Result);
    else
        HalfSums<bAZero, 0, Count, G>(L, In, First, Half, Result);
}

template <int Count, int G>
__attribute__((always_inline)) inline void HalfOf(const FStageLanes& L, const __m128i* const (*In)[4], int First, int Half,
                                                  __m128i* const* Result)
{
    if (L.bHalfAZero[Half])
        HalfWithTail<true, Count, G>(L, In, First, Half, Result);
    else
        HalfWithTail<false, Count, G>(L, In, First, Half, Result);
}

// The stages over G groups of the block, from the rows Block holds; the
// last stage's output, clamped to 0..255, in Out.
template <int G>
__attribute__((always_inline)) inline void CombineBlock(const FStageLanes* Stages, int NumStages, FBlockRows& Block,
                                                        __m128i (*Out)[GROUPS])
{
    __m128i* Dest[4];
    for (int s = 0; s < NumStages; s++)
    {
        const FStageLanes& L = Stages[s];
        const bool bOnce = Block.bColourOnce[s];
        // The stage's outputs go straight to their registers: the colour's
        // channels read no other channel of the register written (an input
        // reads its own channel, the alpha, which the colour half leaves,
        // or the first channel's row standing for its own, written last),
        // and each lane is read before it is written.
        for (int c = 0; c < 4; c++)
            Dest[c] = Block.Work[c < 3 ? L.ColorOut : L.AlphaOut][c];
        const __m128i* const (*In)[4] = Block.In[s];
        const __m128i* ClampedIn[4][4];
        __m128i Clamped[3][4][G];
        if (L.bClampInputs)
        {
            // a, b and c read as 0..255 where an earlier stage may leave a register outside.
            for (int c = 0; c < 4; c++)
            {
                if (bOnce && (c == 1 || c == 2))
                    continue;
                for (int i = 0; i < 3; i++)
                {
                    for (int h = 0; h < G; h += PER)
                        VStore(&Clamped[i][c][h], VClamp255(VLoad(&In[i][c][h])));
                    ClampedIn[i][c] = Clamped[i][c];
                }
                ClampedIn[3][c] = In[3][c];
            }
            In = ClampedIn;
        }
        if (bOnce)
            HalfOf<1, G>(L, In, 0, 0, Dest);
        else
            HalfOf<3, G>(L, In, 0, 0, Dest);
        HalfOf<1, G>(L, In, 3, 1, Dest);
    }
    for (int c = 0; c < 4; c++)
        for (int h = 0; h < G; h += PER)
            VStore(&Out[c][h], VClamp255(VLoad(&Block.Final[c][h])));
}
