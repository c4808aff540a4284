/*
 * Builds the opcode table once, on first use; a group registered later wins any opcode it shares
 * with an earlier one.
 */
#include "commands.h"

const TCommandTable& CommandTableGet()
{
    static const TCommandTable table = [] {
        TCommandTable t{};
        CommandsRegisterPlayer(t);
        CommandsRegisterFlow(t);
        CommandsRegisterObjects(t);
        CommandsRegisterSound(t);
        CommandsRegisterConditions(t);
        CommandsRegisterOverlays(t);
        return t;
    }();
    return table;
}
