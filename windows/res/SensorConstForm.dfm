object SensorConstForm: TSensorConstForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Константы датчиков'
  ClientHeight = 427
  ClientWidth = 347
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object PageControlSens: TAdvPageControl
    Left = 0
    Top = 0
    Width = 347
    Height = 390
    ActivePage = SensSheet1
    ActiveFont.Charset = RUSSIAN_CHARSET
    ActiveFont.Color = clWindowText
    ActiveFont.Height = -11
    ActiveFont.Name = 'Tahoma'
    ActiveFont.Style = [fsBold]
    DefaultTabColor = clLime
    ActiveColor = clSkyBlue
    TabBackGroundColor = clSkyBlue
    TabMargin.RightMargin = 0
    TabOverlap = 0
    TabPosition = tpBottom
    TabOrder = 0
    object SensSheet1: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr1: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl1: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet1
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet1: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel1Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel1: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel1: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel1: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet1: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor1Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens1Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens1Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens1Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet2: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr2: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl2: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet2
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet2: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel2Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel2: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel2: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel2: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet2: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor2Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens2Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens2Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens2Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet3: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr3: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl3: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet3
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet3: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel3Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel3: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel3: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel3: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet3: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor3Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens3Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens3Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens3Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet4: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr4: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl4: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet4
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet4: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel4Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel4: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel4: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel4: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet4: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor4Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens4Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens4Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens4Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet5: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr5: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl5: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet5
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet5: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel5Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel5: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel5: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel5: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet5: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor5Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens5Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens5Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens5Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet6: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr6: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl6: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet6
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet6: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel6Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel6: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel6: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel6: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet6: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor6Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens6Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens6Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens6Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet7: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr7: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl7: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet7
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet7: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel7Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel7: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel7: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel7: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet7: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor7Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens7Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens7Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens7Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
    object SensSheet8: TAdvTabSheet
      Caption = 'Не определен'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SensAdr8: TLabel
        Left = 8
        Top = 6
        Width = 250
        Height = 23
        Caption = 'Адрес датчика не определен'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -19
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
      end
      object ConstPageControl8: TAdvPageControl
        Left = 4
        Top = 36
        Width = 331
        Height = 324
        ActivePage = ChannelConstSheet8
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabOrder = 0
        object ChannelConstSheet8: TAdvTabSheet
          Caption = 'Константы канала'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstChannel8Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 273
            Height = 185
            ColCount = 2
            RowCount = 9
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 205
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssNone
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              205
              64)
          end
          object BtnWriteConstChannel8: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#53 Запись блока констант'
            TabOrder = 1
            OnClick = BtnWriteConstChannel1Click
          end
          object BtnReadConstChannel8: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#54 Чтение блока констант'
            TabOrder = 2
            OnClick = BtnReadConstChannel1Click
          end
          object BtnSignaturesConstChannel8: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#55 Проверка сигнатур'
            TabOrder = 3
            OnClick = BtnSignaturesConstChannel1Click
          end
        end
        object SensorConstSheet8: TAdvTabSheet
          Caption = 'Константы датчика'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ConstSensor8Grid: TAdvStringGrid
            Left = 4
            Top = 6
            Width = 300
            Height = 185
            ColCount = 2
            RowCount = 28
            FixedRows = 0
            DefaultColWidth = 64
            DefaultRowHeight = 20
            FixedColWidth = 215
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = [fsBold]
            EnhTextSize = True
            ScrollBars = ssVertical
            TabOrder = 0
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing]
            ColWidths = (
              215
              64)
          end
          object WriteConstSens8Btn: TAdvGlowButton
            Left = 4
            Top = 204
            Width = 313
            Height = 25
            Caption = '#56 Запись блока констант'
            TabOrder = 1
            OnClick = WriteConstSens1BtnClick
          end
          object ReadConstSens8Btn: TAdvGlowButton
            Left = 4
            Top = 234
            Width = 313
            Height = 25
            Caption = '#57 Чтение блока констант'
            TabOrder = 2
            OnClick = ReadConstSens1BtnClick
          end
          object SegnaturesConstSens8Btn: TAdvGlowButton
            Left = 4
            Top = 264
            Width = 313
            Height = 25
            Caption = '#58 Проверка сигнатур'
            TabOrder = 3
            OnClick = SegnaturesConstSens1BtnClick
          end
        end
      end
    end
  end
  object CloseBtn: TAdvGlowButton
    Left = 234
    Top = 396
    Width = 105
    Height = 25
    Caption = 'Закрыть'
    TabOrder = 1
    OnClick = CloseBtnClick
  end
end
