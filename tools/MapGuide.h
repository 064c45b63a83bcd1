#pragma once
// Guide nodes computed from a map's cells, as a map maker's tool lays them
// out (the client only reads them): per block of 11 x 11 cells the walkable
// cell nearest the block's centre (the first in row order on ties) and, to
// each of the eight neighbour blocks that has a node, a link whose cost is
// the number of steps of a shortest eight-way walk between the two cells
// that stays inside the two blocks (no link without such a walk). A block
// without a walkable cell has no node. Walkable: flags bit 0 clear, or the
// pass mark (bit 3) set. Blocks at guide coordinates of 256 and more get no
// node (the table cannot hold them apart).
class TerrainDataServer;

namespace GameTools {

// Empties the map's guide table and fills it from the cells.
void ComputeGuideNodes(TerrainDataServer& map);

} // namespace GameTools
