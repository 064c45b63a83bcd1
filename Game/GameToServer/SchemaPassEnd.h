// Ends one expansion of a schema table (see SchemaStructPass.h): forgets the
// field macros and the table named by SCHEMA_TABLE. No include guard: every
// pass includes it.
#undef RECORD
#undef MESSAGE
#undef END
#undef U8
#undef U16
#undef U32
#undef U64
#undef I8
#undef I16
#undef I32
#undef I64
#undef STR
#undef BYTES
#undef BLOCK
#undef TEXT
#undef ARRAY
#undef INLINE
#undef SCHEMA_TABLE
