// AnimSetFields.inl: the field list of the map's animation-set loader, in
// declaration order (see NativeFields.h for the row kinds).

#define FIELDS_ALevelAnimLoader(F) \
    F(ArrObj, UMeshAnimation, m_aPkgAndSetMeshAnimations)
