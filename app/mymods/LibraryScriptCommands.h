// Script commands for the favourites and the installed index:
//   favourite ID / unfavourite ID        stars or unstars a record by id
//   expect-favourite ID yes|no           whether the record is starred
//   expect-installed ID none|installed|update
//                                        the record's marker, against the
//                                        catalogue's record of that id
//   catalogue-revision ID N              the loaded catalogue's record takes
//                                        revision N, as a catalogue update
//                                        that changed its file would
//   delete-stored-file ID                removes an installed record's file
//                                        behind the app's back
//   reload-library                       reads both stores again from the
//                                        data folder, as a new start does
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app {

void RegisterLibraryScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app
