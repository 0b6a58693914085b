/* A driver library that miscounts: GetNumCards answers whatever MISCOUNTING_KELDRV_CARDS says
 * (decimal or 0x hex, any 32-bit value), so that the set-up can be tried on counts no real bus gives. */
#include <stdint.h>
#include <stdlib.h>

__attribute__((visibility("default"))) int32_t GetNumCards(void)
{
    const char* count = getenv("MISCOUNTING_KELDRV_CARDS");
    return count ? (int32_t)(uint32_t)strtoull(count, NULL, 0) : 0;
}
