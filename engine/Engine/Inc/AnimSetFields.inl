// AnimSetFields.inl: the field list of the map's animation-set loader, in
// declaration order (see NativeFields.h for the row kinds).

#define FIELDS_ALevelAnimLoader(F) \
    F(ArrObj, UMeshAnimation, m_aPkgAndSetMeshAnimations)

// The timed notifies a sequence carries, and what each kind acts on. The
// sound notify's number, name, flag, volume and radius are the editor's: at
// run time only its behaviour index is read.
#define FIELDS_UAnimNotify(F) \
    F(Int, Revision)

#define FIELDS_UAnimNotify_Effect(F) \
    F(Class, EffectClass) \
    F(Name, Bone) \
    F(Struct, FVector, OffsetLocation) \
    F(Struct, FRotator, OffsetRotation) \
    F(BitsBegin) F(Bit, Attach) F(BitsEnd) \
    F(Name, Tag) \
    F(Float, DrawScale) \
    F(Struct, FVector, DrawScale3D) \
    F(Obj, AActor, LastSpawnedEffect)

#define FIELDS_UAnimNotify_DestroyEffect(F) \
    F(Name, DestroyTag) \
    F(BitsBegin) F(Bit, bExpireParticles) F(BitsEnd)

#define FIELDS_UAnimNotify_Sound(F) \
    F(Int, SSPNumber) \
    F(Str, BehaviorName) \
    F(Int, BehaviorIndex) \
    F(BitsBegin) F(Bit, bCreated) F(BitsEnd) \
    F(Float, Volume) \
    F(Int, Radius)

#define FIELDS_UAnimNotify_Script(F) \
    F(Name, NotifyName)

#define FIELDS_UAnimNotify_Scripted(F)

#define FIELDS_UAnimNotify_MatSubAction(F) \
    F(Obj, UMatSubAction, SubAction)
