#include "commands.h"
#include "record.h"

void CommandsRegisterPlayer(TCommandTable& table)
{
}
