#include "commands.h"
#include "record.h"

void CommandsRegisterOverlays(TCommandTable& table)
{
}
