// IpDrvClassList.inl: the native classes of the internet package, one row
// each, in the order the package defines them:
//   IPDRV_CLASS(Class, Parent, class flags, config name)
// The script name is the class name without its prefix letter; the package
// is "IpDrv"; the fields are the class's FIELDS_<Class> list.

IPDRV_CLASS(AInternetLink,          AInternetInfo,      ClassFlags_Transient, "System")
IPDRV_CLASS(AUdpLink,               AInternetLink,      ClassFlags_Transient, "System")
IPDRV_CLASS(ATcpLink,               AInternetLink,      ClassFlags_Transient, "System")
IPDRV_CLASS(AMasterServerLink,      AInfo,              ClassFlags_Config,    "System")
IPDRV_CLASS(AServerQueryClient,     AMasterServerLink,  ClassFlags_Config,    "System")
IPDRV_CLASS(AMasterServerClient,    AServerQueryClient, ClassFlags_Config,    "System")
IPDRV_CLASS(AMasterServerUplink,    AMasterServerLink,  ClassFlags_Config,    "System")
IPDRV_CLASS(AMasterServerGameStats, AGameStats,         ClassFlags_Config,    "System")
IPDRV_CLASS(UTcpNetDriver,          UNetDriver,         ClassFlags_Transient | ClassFlags_Config, "System")
IPDRV_CLASS(UTcpipConnection,       UNetConnection,     ClassFlags_Transient | ClassFlags_Config, "User")
