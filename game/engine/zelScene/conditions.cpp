#include "commands.h"
#include "record.h"

void CommandsRegisterConditions(TCommandTable& table)
{
}
