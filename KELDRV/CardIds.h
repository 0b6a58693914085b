/* PCI identifiers of the Quorin MZ-Trio/Quad/Quint family, shared by the driver and the card description. */
#ifndef KELDRV_CARDIDS_H
#define KELDRV_CARDIDS_H

/* Plain macros keep the header usable from C and in constant expressions (switch labels) alike. */
#define QUORIN_VENDOR_ID 0x51A5u

#define MZ_TRIO_DEVICE_ID 0x7003u
#define MZ_QUAD_DEVICE_ID 0x7004u
#define MZ_QUINT_DEVICE_ID 0x7005u

#endif
