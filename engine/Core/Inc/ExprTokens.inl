/*=============================================================================
    ExprTokens.inl: the script expression tokens, one line each, as
    EXPR_TOKEN(Name, Value, Operands). Expanded into EExprToken (ScriptBytecode.h)
    and into the operand table of the bytecode serialiser. Values and operand
    layouts are stored in packages: never renumber a token, never change a
    layout. Bytes without a line here (0x03, 0x2B, 0x3A-0x3F, 0x48-0x5F) are
    bad tokens, as are the named ones whose layout is nullptr.

    Operand letters, in code order (width in memory; the archive form):
      B  byte (1)                      W  16-bit word (2)
      I  32-bit integer (4)            F  32-bit float (4)
      O  object reference: a 4-byte handle in memory, a package index stored
      N  name: a 4-byte name index in memory, a package name index stored
      E  one nested expression
      V  one nested expression that must be a variable token (0x00-0x02)
      C  a word, then one expression unless the word is 0xFFFF
      S  8-bit characters up to and including a zero byte
      U  16-bit characters up to and including a zero character
      L  name and integer pairs up to and including a pair named None
      P  call arguments: expressions up to EX_EndFunctionParms, then a
         following EX_DebugInfo of the current version joins the call
=============================================================================*/

EXPR_TOKEN(EX_LocalVariable,        0x00, "O")
EXPR_TOKEN(EX_InstanceVariable,     0x01, "O")
EXPR_TOKEN(EX_DefaultVariable,      0x02, "O")
EXPR_TOKEN(EX_Return,               0x04, "E")
EXPR_TOKEN(EX_Switch,               0x05, "BE")
EXPR_TOKEN(EX_Jump,                 0x06, "W")
EXPR_TOKEN(EX_JumpIfNot,            0x07, "WE")
EXPR_TOKEN(EX_Stop,                 0x08, "")
EXPR_TOKEN(EX_Assert,               0x09, "WEE")
EXPR_TOKEN(EX_Case,                 0x0A, "C")
EXPR_TOKEN(EX_Nothing,              0x0B, "")
EXPR_TOKEN(EX_LabelTable,           0x0C, "L")
EXPR_TOKEN(EX_GotoLabel,            0x0D, "E")
EXPR_TOKEN(EX_EatString,            0x0E, "E")
EXPR_TOKEN(EX_Let,                  0x0F, "EE")
EXPR_TOKEN(EX_DynArrayElement,      0x10, "EE")
EXPR_TOKEN(EX_New,                  0x11, "EEEE")
EXPR_TOKEN(EX_ClassContext,         0x12, "EWBE")
EXPR_TOKEN(EX_MetaCast,             0x13, "OE")
EXPR_TOKEN(EX_LetBool,              0x14, "EE")
EXPR_TOKEN(EX_LineNumber,           0x15, nullptr)
EXPR_TOKEN(EX_EndFunctionParms,     0x16, "")
EXPR_TOKEN(EX_Self,                 0x17, "")
EXPR_TOKEN(EX_Skip,                 0x18, "WE")
EXPR_TOKEN(EX_Context,              0x19, "EWBE")
EXPR_TOKEN(EX_ArrayElement,         0x1A, "EE")
EXPR_TOKEN(EX_VirtualFunction,      0x1B, "NP")
EXPR_TOKEN(EX_FinalFunction,        0x1C, "OP")
EXPR_TOKEN(EX_IntConst,             0x1D, "I")
EXPR_TOKEN(EX_FloatConst,           0x1E, "F")
EXPR_TOKEN(EX_StringConst,          0x1F, "S")
EXPR_TOKEN(EX_ObjectConst,          0x20, "O")
EXPR_TOKEN(EX_NameConst,            0x21, "N")
EXPR_TOKEN(EX_RotationConst,        0x22, "III")
EXPR_TOKEN(EX_VectorConst,          0x23, "FFF")
EXPR_TOKEN(EX_ByteConst,            0x24, "B")
EXPR_TOKEN(EX_IntZero,              0x25, "")
EXPR_TOKEN(EX_IntOne,               0x26, "")
EXPR_TOKEN(EX_True,                 0x27, "")
EXPR_TOKEN(EX_False,                0x28, "")
EXPR_TOKEN(EX_NativeParm,           0x29, "O")
EXPR_TOKEN(EX_NoObject,             0x2A, "")
EXPR_TOKEN(EX_IntConstByte,         0x2C, "B")
EXPR_TOKEN(EX_BoolVariable,         0x2D, "V")
EXPR_TOKEN(EX_DynamicCast,          0x2E, "OE")
EXPR_TOKEN(EX_Iterator,             0x2F, "EW")
EXPR_TOKEN(EX_IteratorPop,          0x30, "")
EXPR_TOKEN(EX_IteratorNext,         0x31, "")
EXPR_TOKEN(EX_StructCmpEq,          0x32, "OEE")
EXPR_TOKEN(EX_StructCmpNe,          0x33, "OEE")
EXPR_TOKEN(EX_UnicodeStringConst,   0x34, "U")
EXPR_TOKEN(EX_RangeConst,           0x35, nullptr)
EXPR_TOKEN(EX_StructMember,         0x36, "OE")
EXPR_TOKEN(EX_DynArrayLength,       0x37, "E")
EXPR_TOKEN(EX_GlobalFunction,       0x38, "NP")
EXPR_TOKEN(EX_PrimitiveCast,        0x39, "BE")
EXPR_TOKEN(EX_DynArrayInsert,       0x40, "EEE")
EXPR_TOKEN(EX_DynArrayRemove,       0x41, "EEE")
EXPR_TOKEN(EX_DebugInfo,            0x42, "IIIB")
EXPR_TOKEN(EX_DelegateFunction,     0x43, "ONP")
EXPR_TOKEN(EX_DelegateProperty,     0x44, "N")
EXPR_TOKEN(EX_LetDelegate,          0x45, "EE")
EXPR_TOKEN(EX_PointerConst,         0x46, nullptr)
EXPR_TOKEN(EX_EndOfScript,          0x47, "")
