// VerletFields.inl: the field lists of the soft-body actors, their parent and their
// records, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

// Registered with the collision code; its teardown lives here.
#define FIELDS_AInterfaceComputedRope(F) \
    F(Int, m_iNbPositions) \
    F(ArrStruct, FVector, m_aPositions) \
    F(BitsBegin) F(Bit, m_bWorldCoordinates) F(BitsEnd)

// Collision records: a plane's yaw and pitch in rotation units and a point
// on it; a box's lower and upper bound per axis; a sphere's centre and radius.
#define FIELDS_FEasyPlane(F) \
    F(Int, Yaw) \
    F(Int, Pitch) \
    F(Struct, FVector, Origin)

#define FIELDS_FVerletBox(F) \
    F(Float, MinX) \
    F(Float, MaxX) \
    F(Float, MinY) \
    F(Float, MaxY) \
    F(Float, MinZ) \
    F(Float, MaxZ)

#define FIELDS_FVerletConstraint(F) \
    F(Float, mf_Dist) \
    F(Byte, muc_Index) \
    F(Byte, muc_Type) \
    F(Float, mf_Weight) \
    F(Float, mf_Angle)

#define FIELDS_FVerletSphere(F) \
    F(Struct, FVector, Center) \
    F(Float, Radius)

#define FIELDS_AVerlet(F) \
    F(BitsBegin) F(Bit, TopFixed) F(Bit, BottomFixed) \
    F(BitsEnd) \
    F(Struct, FVector, windMin) \
    F(Struct, FVector, windMax) \
    F(Float, windUNoise) \
    F(Float, windVNoise) \
    F(Float, windUPan) \
    F(Float, windVPan) \
    F(Struct, FVector, Gravity) \
    F(BitsBegin) F(Bit, errorCompensation) F(Bit, collActor) \
    F(BitsEnd) \
    F(Float, friction) \
    F(Float, collRepulse) \
    F(Int, nbIter) \
    F(Float, dragForce) \
    F(Float, hitDamping) \
    F(Float, MomentumToImpulse) \
    F(ArrStruct, FEasyPlane, collPlanes) \
    F(ArrStruct, FVerletBox, collBoxes) \
    F(ArrStruct, FVerletBox, collBoxesInverted) \
    F(ArrStruct, FVerletSphere, collSpheres) \
    F(BitsBegin) F(Bit, mb_Init) F(Bit, mb_PartialTick) \
    F(BitsEnd) \
    F(ArrStruct, FVector, mpv_Position) \
    F(ArrStruct, FVerletElementMask, mpst_Mask) \
    F(Byte, muc_Element) \
    F(ArrStruct, FVerletConstraint, mpst_Constraint) \
    F(Float, mf_Damping) \
    F(ArrInt, mauw_Interface) \
    F(Byte, muc_Interface) \
    F(Byte, muc_Iteration) \
    F(Byte, muc_Constraint) \
    F(Float, mf_Dt) \
    F(Float, mf_Frequency) \
    F(Int, iPhysicInterface) \
    F(Obj, AShadowProjector, VerletShadow) \
    F(Float, ShadowLength) \
    F(Float, ShadowIntensity) \
    F(Int, gcnDispList)

#define FIELDS_AVerletPatch(F) \
    F(Float, VerletSizeU) \
    F(Float, VerletSizeV) \
    F(Float, TextureTileU) \
    F(Float, TextureTileV) \
    F(Byte, VerletNbSectionU) \
    F(Byte, VerletNbSectionV) \
    F(BitsBegin) F(Bit, TopLeftFixed) F(Bit, TopRightFixed) F(Bit, BottomLeftFixed) \
    F(Bit, BottomRightFixed) F(Bit, LeftFixed) F(Bit, RightFixed) F(Bit, bDoubleSided) \
    F(BitsEnd) \
    F(Int, AngleOfAttack) \
    F(Byte, hitVertex1) \
    F(Byte, hitVertex2) \
    F(Byte, hitVertex3) \
    F(Byte, hitVertex4)

#define FIELDS_AVerletStripes(F) \
    F(Float, Continuity)

#define FIELDS_AVerletRope(F) \
    F(Float, VerletSizeV) \
    F(Float, TextureTileV) \
    F(Byte, Radius) \
    F(Byte, VerletNbSectionV) \
    F(ArrObj, AActor, AttachedActor) \
    F(Float, AngleMin) \
    F(Float, AngleMax) \
    F(Byte, hitVertex1) \
    F(Byte, hitVertex2)

