// IpDrvNatives.inl: the internet package's natives, registered by name only,
// one row each in table order:
//   N(Class, Name)
// A row is found as "int<Class>exec<Name>". IPDRV_NATIVE_CLASSES lists the
// classes with natives in the order of their lookups.

#define IPDRV_NATIVE_CLASSES(C) \
    C(AUdpLink) \
    C(AInternetLink) \
    C(ATcpLink) \
    C(AMasterServerUplink) \
    C(AMasterServerLink) \
    C(AMasterServerClient) \
    C(AServerQueryClient)

#define IPDRV_NATIVES_AInternetLink(N) \
    N(AInternetLink, IsDataPending) \
    N(AInternetLink, ParseURL) \
    N(AInternetLink, Resolve) \
    N(AInternetLink, IpAddrToString) \
    N(AInternetLink, StringToIpAddr) \
    N(AInternetLink, GetLastError) \
    N(AInternetLink, GameSpyGameName) \
    N(AInternetLink, GameSpyValidate) \
    N(AInternetLink, GetLocalIP)

#define IPDRV_NATIVES_ATcpLink(N) \
    N(ATcpLink, BindPort) \
    N(ATcpLink, Listen) \
    N(ATcpLink, Open) \
    N(ATcpLink, Close) \
    N(ATcpLink, IsConnected) \
    N(ATcpLink, SendText) \
    N(ATcpLink, SendBinary) \
    N(ATcpLink, ReadText) \
    N(ATcpLink, ReadBinary)

#define IPDRV_NATIVES_AUdpLink(N) \
    N(AUdpLink, BindPort) \
    N(AUdpLink, SendText) \
    N(AUdpLink, SendBinary) \
    N(AUdpLink, ReadText) \
    N(AUdpLink, ReadBinary)

#define IPDRV_NATIVES_AMasterServerLink(N) \
    N(AMasterServerLink, Poll)

#define IPDRV_NATIVES_AServerQueryClient(N) \
    N(AServerQueryClient, PingServer) \
    N(AServerQueryClient, NetworkError) \
    N(AServerQueryClient, CancelPings)

#define IPDRV_NATIVES_AMasterServerClient(N) \
    N(AMasterServerClient, StartQuery) \
    N(AMasterServerClient, Stop) \
    N(AMasterServerClient, LaunchAutoUpdate)

#define IPDRV_NATIVES_AMasterServerUplink(N) \
    N(AMasterServerUplink, Reconnect) \
    N(AMasterServerUplink, LogStatLine)
