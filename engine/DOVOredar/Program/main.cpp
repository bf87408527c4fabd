/*=============================================================================
    main.cpp: the program's entry point; everything happens in AshgroveMain.
=============================================================================*/
#include "GCNMain.h"

int main(int argc, char** argv)
{
    return AshgroveMain(argc, argv);
}
