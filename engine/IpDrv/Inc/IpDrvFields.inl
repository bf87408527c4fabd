// IpDrvFields.inl: the field lists of the internet package's classes and
// script structs, in declaration order (NativeFields.h vocabulary); each
// mirrors its script declaration. Pointers that script only carries are
// pointer-sized fields (UPointerProperty), never truncated into 32 bits.

#define FIELDS_FIpAddr(F) F(Int, Addr) F(Int, Port)
#define FIELDS_FKeyValuePair(F) F(Str, Key) F(Str, Value)
#define FIELDS_FPlayerResponseLine(F) F(Int, PlayerNum) F(Str, PlayerName) F(Int, Ping) F(Int, Score) F(Int, StatsID)
#define FIELDS_FServerResponseLine(F) \
    F(Int, ServerID) F(Str, IP) F(Int, Port) F(Int, QueryPort) F(Str, ServerName) F(Str, MapName) F(Str, GameType) \
    F(Int, CurrentPlayers) F(Int, MaxPlayers) F(Int, Ping) F(Int, Flags) F(Str, SkillLevel) \
    F(ArrStruct, FKeyValuePair, ServerInfo) F(ArrStruct, FPlayerResponseLine, PlayerInfo)
#define FIELDS_FtMasterServerEntry(F) F(Str, Address) F(Int, Port)
#define FIELDS_FQueryData(F) F(Str, Key) F(Str, Value) F(Int, QueryType)

#define FIELDS_AInternetLink(F) \
    F(Byte, LinkMode) \
    F(Byte, InLineMode) \
    F(Byte, OutLineMode) \
    F(Int, Socket) \
    F(Int, Port) \
    F(Int, RemoteSocket) \
    F(Ptr, void, PrivateResolveInfo) \
    F(Int, DataPending) \
    F(Byte, ReceiveMode)

#define FIELDS_AUdpLink(F) \
    F(Int, BroadcastAddr) \
    F(Str, RecvBuf)

#define FIELDS_ATcpLink(F) \
    F(Byte, LinkState) \
    F(Struct, FIpAddr, RemoteAddr) \
    F(Class, AcceptClass) \
    F(ArrByte, SendFIFO) \
    F(Str, RecvBuf)

#define FIELDS_AMasterServerLink(F) \
    F(Ptr, FInternetLink, LinkPtr) \
    F(Int, LANPort) \
    F(Int, LANServerPort) \
    F(ArrStruct, FtMasterServerEntry, MasterServerList) \
    F(ArrStruct, FtMasterServerEntry, ActiveMasterServerList) \
    F(Int, LastMSIndex)

#define FIELDS_AServerQueryClient(F) \
    F(BitsBegin) F(Bit, bLANQuery) F(BitsEnd) \
    F(Delegate, __OnReceivedPingInfo__Delegate) \
    F(Delegate, __OnPingTimeout__Delegate)

#define FIELDS_AMasterServerClient(F) \
    F(Ptr, FMasterServerClientLink, MSLinkPtr) \
    F(Int, OwnageLevel) \
    F(Int, ModRevLevel) \
    F(ArrStruct, FQueryData, Query) \
    F(Int, ResultCount) \
    F(Str, OptionalResult) \
    F(Delegate, __OnQueryFinished__Delegate) \
    F(Delegate, __OnReceivedServer__Delegate) \
    F(Delegate, __OnReceivedMOTDData__Delegate) \
    F(Delegate, __OnReceivedModMOTDData__Delegate) \
    F(Delegate, __OnReceivedOwnageItem__Delegate)

#define FIELDS_AMasterServerUplink(F) \
    F(BitsBegin) F(Bit, bInitialStateCached) F(BitsEnd) \
    F(Struct, FServerResponseLine, ServerState) \
    F(Struct, FServerResponseLine, FullCachedServerState) \
    F(Struct, FServerResponseLine, CachedServerState) \
    F(Float, CacheRefreshTime) \
    F(Int, CachePlayerCount) \
    F(Obj, AMasterServerGameStats, GameStats) \
    F(Obj, AUdpLink, GamespyQueryLink) \
    F(Int, MatchID) \
    F(Float, ReconnectTime) \
    F(BitsBegin) F(Bit, bReconnectPending) F(Bit, DoUplink) F(Bit, UplinkToGamespy) F(Bit, SendStats) \
    F(Bit, ServerBehindNAT) F(Bit, DoLANBroadcast) F(BitsEnd) \
    F(StrN, MSUPropText, 2) \
    F(StrN, MSUPropDesc, 2)

#define FIELDS_AMasterServerGameStats(F) \
    F(Obj, AMasterServerUplink, Uplink)

#define FIELDS_UTcpNetDriver(F) \
    F(BitsBegin) F(Bit, AllowPlayerPortUnreach) F(Bit, LogPortUnreach) F(BitsEnd) \
    F(Int, MaxConnPerIPPerMinute) \
    F(BitsBegin) F(Bit, LogMaxConnPerIPPerMin) F(Bit, LimitConnPerIPRangePerMinute) F(BitsEnd) \
    F(Int, LocalAddr) \
    F(Int, Socket)

#define FIELDS_UTcpipConnection(F) \
    F(Int, RemoteAddr) \
    F(Int, Socket) \
    F(Int, OpenedLocally) \
    F(Ptr, void, ResolveInfo)
