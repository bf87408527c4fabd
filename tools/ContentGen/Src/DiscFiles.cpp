/*=============================================================================
    DiscFiles.cpp: the generator's file manager, over a host directory laid
    out as a disc. Names resolve from Root/System; folders are made as files
    are written into them.
=============================================================================*/
#include "ContentGen.h"

#include "HostFolderFiles.h"

FFileManager* NewDiscWriterFiles(const std::string& Root)
{
    return new FHostFolderFiles(Root + "/System", 1);
}
