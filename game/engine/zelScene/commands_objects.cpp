#include "commands.h"
#include "record.h"

void CommandsRegisterObjects(TCommandTable& table)
{
}
