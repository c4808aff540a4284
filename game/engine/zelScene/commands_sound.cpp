#include "commands.h"
#include "record.h"

void CommandsRegisterSound(TCommandTable& table)
{
}
