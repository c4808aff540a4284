#include "commands.h"
#include "record.h"

void CommandsRegisterFlow(TCommandTable& table)
{
}
