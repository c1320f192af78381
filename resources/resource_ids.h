#pragma once
// Resource ids, shared by the resource script and the program.

#define IDI_APP 1
#define IDR_BANNER 101
