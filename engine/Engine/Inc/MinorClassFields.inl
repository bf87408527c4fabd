// MinorClassFields.inl: the field lists of the classes that hold little of
// their own (MinorClasses.h), in declaration order (see NativeFields.h for
// the row kinds).

// One crosshair of a pack: the name the menus show and its picture.
#define FIELDS_FCrosshairItem(F) \
    F(Str, FriendlyName) \
    F(Obj, UTexture, CrosshairTexture)

#define FIELDS_UCrosshairPack(F) \
    F(ArrStruct, FCrosshairItem, Crosshair)

#define FIELDS_APrecacheHack(F) \
    F(ArrObj, UMaterial, Materials)

#define FIELDS_AMaplistManagerBase(F)
#define FIELDS_ASecurity(F)
#define FIELDS_UPackageCheckInfo(F)
#define FIELDS_UMasterMD5Commandlet(F)
