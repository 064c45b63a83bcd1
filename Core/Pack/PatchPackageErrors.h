#pragma once
// The texts the patch package reader keeps as its last error (the system's
// own texts, GB2312), one place for the reader and the diff list's
// application.
namespace PatchPackageErrors {

inline constexpr const char* kErrNotPackage = "不是补丁包文件!";
inline constexpr const char* kErrSelfMd5 = "补丁包自身MD5校验失败!";
inline constexpr const char* kErrCreateFile = "解压时创建文件失败!";
inline constexpr const char* kErrMarker = "补丁包文件读取错误,记录标记不匹配!";
inline constexpr const char* kErrStartFlag = "补丁包文件读取错误,文件开始标志不匹配!";
inline constexpr const char* kErrBuffers = "参数buff1和buff2不匹配,必须同时传入两个缓冲区指针或者都不传!";
inline constexpr const char* kErrFileMd5 = "单文件压缩包解压文件MD5校验失败!";
inline constexpr const char* kErrDiffRecord = "补丁包差异文件读取错误!";
inline constexpr const char* kErrNoDiff = "差异文件不存在!";
// Failures the reader detects beyond those: cut-off files, blocks that do
// not fit the work buffers or do not inflate to their stated size, output
// that could not be written, and a diff-list line whose path leaves the
// target folder (the whole package is refused before anything changes).
inline constexpr const char* kErrTruncated = "补丁包文件读取错误,数据不完整!";
inline constexpr const char* kErrBlockSize = "补丁包文件读取错误,数据块大小超出缓冲区!";
inline constexpr const char* kErrInflate = "补丁包文件读取错误,数据块解压失败!";
inline constexpr const char* kErrWriteFile = "解压时写入文件失败!";
inline constexpr const char* kErrOutside = "补丁包差异文件路径超出目标目录!";

} // namespace PatchPackageErrors
