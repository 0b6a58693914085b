/* The C interface of the KELDRV driver library for Quorin's PCI digital I/O cards, Linux edition. */
#ifndef KELDRV_KELDRV_H
#define KELDRV_KELDRV_H

#include <stdint.h>

#if defined(__GNUC__)
#define KELDRV_API __attribute__((visibility("default")))
#else
#define KELDRV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Conventions
 *
 * Cards are the devices of the MZ-Trio/Quad/Quint family (CardIds.h) on the PCI bus, numbered from 0 in
 * bus order (domain, bus, device, function). GetNumCards scans the bus afresh each time it is called;
 * every operation that takes a card index uses the cards of the latest scan, and scans first when there
 * has been none yet. A negative index or one at or past the count of the latest scan is out of range.
 *
 * Every operation but GetNumCards returns non-zero on success and 0 on failure, and writes its outputs
 * only on success.
 *
 * The bus is read through the kernel's views of it only, /sys/bus/pci or else /proc/bus/pci, never by
 * probing the PCI configuration ports. When the environment variable KELDRV_PCI_DUMP names a file (a
 * non-empty value), the bus is read from that file instead, an "lspci -x" style dump; a missing,
 * unreadable or malformed dump gives no cards, and so does anything but a regular file of at most 4 MiB
 * (it is opened without blocking). A problem on the bus is reported on stderr with the prefix "KELDRV:"
 * and never ends the process.
 *
 * Port access goes through /dev/port, so it works only where the process may open that device
 * (normally root). The kernel carries out a word or 32-bit access there as a run of byte accesses at
 * consecutive ports, lowest port first, the lowest port holding the least significant byte. Ports lie
 * in 0x0000..0xFFFF; an access reaching past 0xFFFF fails.
 *
 * The family has no watchdog and the driver services no interrupts: the watchdog operations (WDG*), the
 * interrupt operations (WaitForIRQ, COSWaitForIRQ, WDGHandleIRQ, AbortRequest) and EmergencyReboot always
 * fail.
 */

/* The number of family cards on the bus, after a fresh scan; 0 when the bus or dump cannot be read. */
KELDRV_API int32_t GetNumCards(void);

/*
 * The card's PCI device identifier and its I/O base address: the first I/O-space base address register,
 * flag bits cleared. Fails for an index out of range and for a card without an I/O base address.
 * reserved1, when not null, is taken as a uint32_t* and receives the card's PCI location
 * (domain << 16 | bus << 8 | device << 3 | function). reserved2 is never read or written.
 */
KELDRV_API int32_t QueryCardInfo(int32_t cardIndex, uint32_t* deviceId, uint32_t* baseAddress, void* reserved1,
                                 void* reserved2);

/*
 * The address held by base address register barIndex (0 to 5) of the card, flag bits cleared. Fails for
 * an unimplemented or disabled register and for a 64-bit address above 4 GiB.
 */
KELDRV_API int32_t QueryBARBase(int32_t cardIndex, int32_t barIndex, uint32_t* base);

/* Interrupts: not serviced by this driver, always fail. */
KELDRV_API int32_t WaitForIRQ(int32_t cardIndex);
KELDRV_API int32_t COSWaitForIRQ(int32_t cardIndex, uint32_t* changeOfStateData);
KELDRV_API int32_t WDGHandleIRQ(int32_t cardIndex);
KELDRV_API int32_t AbortRequest(int32_t cardIndex);

/* Succeeds for a card in range; the driver holds nothing open per card, so there is nothing to release. */
KELDRV_API int32_t CloseCard(int32_t cardIndex);

/* Watchdog: the family has none, always fail. */
KELDRV_API int32_t WDGInit(int32_t cardIndex);
KELDRV_API int32_t WDGSetTimeout(int32_t cardIndex, uint32_t milliseconds);
KELDRV_API int32_t WDGSetResetDuration(int32_t cardIndex, uint32_t milliseconds);
KELDRV_API int32_t WDGPet(int32_t cardIndex);
KELDRV_API int32_t WDGReadTemp(int32_t cardIndex, double* celsius);
KELDRV_API int32_t WDGReadStatus(int32_t cardIndex, uint32_t* status);
KELDRV_API int32_t WDGStart(int32_t cardIndex);
KELDRV_API int32_t WDGStop(int32_t cardIndex);
KELDRV_API int32_t EmergencyReboot(void);

/* Port access at absolute port numbers: byte, word (16 bits), long and dword (both 32 bits). */
KELDRV_API int32_t InPortB(uint32_t port, uint8_t* value);
KELDRV_API int32_t OutPortB(uint32_t port, uint8_t value);
KELDRV_API int32_t InPort(uint32_t port, uint16_t* value);
KELDRV_API int32_t OutPort(uint32_t port, uint16_t value);
KELDRV_API int32_t InPortL(uint32_t port, uint32_t* value);
KELDRV_API int32_t OutPortL(uint32_t port, uint32_t value);
KELDRV_API int32_t InPortDWord(uint32_t port, uint32_t* value);
KELDRV_API int32_t OutPortDWord(uint32_t port, uint32_t value);

/*
 * Port access relative to the card's I/O base address (as QueryCardInfo reports it). Fails for a card
 * out of range or without an I/O base address, and, where the operating system reports the size of the
 * card's I/O region, for an access that reaches past its end.
 */
KELDRV_API int32_t RelInPortB(int32_t cardIndex, uint32_t offset, uint8_t* value);
KELDRV_API int32_t RelOutPortB(int32_t cardIndex, uint32_t offset, uint8_t value);
KELDRV_API int32_t RelInPort(int32_t cardIndex, uint32_t offset, uint16_t* value);
KELDRV_API int32_t RelOutPort(int32_t cardIndex, uint32_t offset, uint16_t value);
KELDRV_API int32_t RelInPortL(int32_t cardIndex, uint32_t offset, uint32_t* value);
KELDRV_API int32_t RelOutPortL(int32_t cardIndex, uint32_t offset, uint32_t value);
KELDRV_API int32_t RelInPortDWord(int32_t cardIndex, uint32_t offset, uint32_t* value);
KELDRV_API int32_t RelOutPortDWord(int32_t cardIndex, uint32_t offset, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
