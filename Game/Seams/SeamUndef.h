// Ends a seam table's expansion: the line macros go, so that the next
// expansion defines its own. Included after each "#include" of a table; no
// include guard on purpose.
#undef SEAM
#undef SEAM_QUIET
#undef SEAM_CUSTOM
#undef SEAM_FREE
#undef SEAM_SHOW
#undef SEAM_CLOSE
#undef SEAM_GET
