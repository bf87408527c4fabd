// NativeStructs.inl: the value structs that engine class fields embed, one row
// each: ENGINE_NATIVE_STRUCT(Type, field list). The rows expand into the
// reflected descriptors that linking uses to lay the embedding fields out;
// rows of engine-owned structs also name the list their declaration expands.
// Keep each list in the member order of its C++ type.

ENGINE_NATIVE_STRUCT(FVector,      F(Float, X) F(Float, Y) F(Float, Z))
ENGINE_NATIVE_STRUCT(FVector2D,    F(Float, X) F(Float, Y))
ENGINE_NATIVE_STRUCT(FRotator,     F(Int, Pitch) F(Int, Yaw) F(Int, Roll))
ENGINE_NATIVE_STRUCT(FColor,       F(Byte, R) F(Byte, G) F(Byte, B) F(Byte, A))
ENGINE_NATIVE_STRUCT(FPlane,       F(Float, X) F(Float, Y) F(Float, Z) F(Float, W))
ENGINE_NATIVE_STRUCT(FCoords,      F(Struct, FVector, Origin) F(Struct, FVector, XAxis) F(Struct, FVector, YAxis)
                                   F(Struct, FVector, ZAxis))
ENGINE_NATIVE_STRUCT(FBox,         F(Struct, FVector, Min) F(Struct, FVector, Max) F(Byte, IsValid))
ENGINE_NATIVE_STRUCT(FRange,       F(Float, Min) F(Float, Max))
ENGINE_NATIVE_STRUCT(FScale,       F(Struct, FVector, Scale) F(Float, SheerRate) F(Byte, SheerAxis))
ENGINE_NATIVE_STRUCT(FLinearCurve, F(Float, m_fEpsilonDuplicates) F(Int, m_bNeedToRecomputeInternalValues)
                                   F(Int, m_bExtrapole) F(ArrStruct, FVector2D, m_aPoints) F(ArrFloat, m_afSlopes)
                                   F(ArrFloat, m_afAddedCoeffs))
ENGINE_NATIVE_STRUCT(FPointRegion, FIELDS_FPointRegion(F))
ENGINE_NATIVE_STRUCT(FAnimRep,     FIELDS_FAnimRep(F))
ENGINE_NATIVE_STRUCT(FMatrix,      F(FloatN, M, 16))
ENGINE_NATIVE_STRUCT(FInterpEventAndSound, FIELDS_FInterpEventAndSound(F))
ENGINE_NATIVE_STRUCT(TBox,         FIELDS_TBox(F))
ENGINE_NATIVE_STRUCT(FConsoleMessage, FIELDS_FConsoleMessage(F))
ENGINE_NATIVE_STRUCT(FFireProperties, FIELDS_FFireProperties(F))
ENGINE_NATIVE_STRUCT(FStoredChatPassword, FIELDS_FStoredChatPassword(F))
ENGINE_NATIVE_STRUCT(FPlayerNameInfo, FIELDS_FPlayerNameInfo(F))
ENGINE_NATIVE_STRUCT(FSVehicleIcon, FIELDS_FSVehicleIcon(F))
